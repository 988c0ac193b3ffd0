// Qt adapter: the audio output dialog and the settings kept between runs.
//
// The dialog lays out a back end, a device and the buffer frames above OK
// and Cancel; the device list follows the back end, and the frames are
// offered only where the back end takes them. Settings live where QSettings
// keeps an application's (on Linux ~/.config/Varnotek/Varnotek.conf).
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>

#include "platform/qt/QtWindowTypes.h"

namespace {

QSettings& Settings() {
  static QSettings settings("Varnotek", "Varnotek");
  return settings;
}

// Three buffers are what an edit waits for at most before it is heard.
QString DelayText(int32_t frames) { return QString("three buffers: %1 ms").arg(3000.0 * frames / 44100.0, 0, 'f', 1); }

void OfferDevices(QComboBox& devices, const AudioDialogState::Backend& backend, const QString& current) {
  devices.clear();
  devices.addItem("");  // the back end's default
  for (const std::string& name : backend.devices) devices.addItem(QString::fromStdString(name));
  devices.setCurrentText(current);
}

}  // namespace

bool RunQtAudioDialog(WindowHandle owner, AudioDialogState& state) {
  QDialog dialog(owner != nullptr ? AsSurface(owner)->window() : nullptr);
  dialog.setWindowTitle("Audio Output");
  auto* backends = new QComboBox(&dialog);
  for (const auto& backend : state.backends) backends->addItem(QString::fromStdString(backend.caption));
  backends->setCurrentIndex(state.backend);
  auto* devices = new QComboBox(&dialog);
  devices->setEditable(true);
  devices->setMinimumContentsLength(32);
  auto* frames = new QSpinBox(&dialog);
  frames->setRange(state.fewestFrames, state.mostFrames);
  frames->setValue(state.bufferFrames);
  auto* delay = new QLabel(DelayText(state.bufferFrames), &dialog);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);

  auto* form = new QFormLayout(&dialog);
  form->addRow("&Back end:", backends);
  form->addRow("&Device:", devices);
  form->addRow("Buffer &frames:", frames);
  form->addRow("", delay);
  form->addRow(buttons);

  const auto follow = [&](int index) {
    if (index < 0) return;
    const auto& backend = state.backends[static_cast<size_t>(index)];
    OfferDevices(*devices, backend, index == state.backend ? QString::fromStdString(state.device) : QString());
    devices->setEnabled(backend.takesDevice);
    frames->setEnabled(backend.takesFrames);
    delay->setEnabled(backend.takesFrames);
  };
  follow(state.backend);
  QObject::connect(backends, &QComboBox::currentIndexChanged, &dialog, follow);
  QObject::connect(frames, &QSpinBox::valueChanged, &dialog, [delay](int value) { delay->setText(DelayText(value)); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  state.backend = backends->currentIndex();
  state.device = devices->currentText().trimmed().toStdString();
  state.bufferFrames = frames->value();
  return true;
}

std::string ReadSetting(const char* key) { return Settings().value(key).toString().toStdString(); }

void WriteSetting(const char* key, const std::string& value) {
  Settings().setValue(key, QString::fromStdString(value));
  Settings().sync();
}
