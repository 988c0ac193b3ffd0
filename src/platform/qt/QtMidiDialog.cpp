// Qt adapter: the MIDI input dialog.
//
// A check box per input above OK and Cancel, or a line saying there are
// none. The Win32 adapter has no such dialog: there every midiIn device is
// opened.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/qt/QtWindowTypes.h"

bool RunQtMidiDialog(WindowHandle owner, MidiDialogState& state) {
  QDialog dialog(owner != nullptr ? AsSurface(owner)->window() : nullptr);
  dialog.setWindowTitle("Configure Midi");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(
      new QLabel(state.inputs.empty() ? "No MIDI inputs are available." : "Listen to these MIDI inputs:", &dialog));
  QList<QCheckBox*> boxes;
  for (const MidiDialogState::Input& input : state.inputs) {
    // No mnemonic: a port name may hold an ampersand.
    auto* box = new QCheckBox(QString::fromStdString(input.name).replace("&", "&&"), &dialog);
    box->setChecked(input.checked);
    layout->addWidget(box);
    boxes += box;
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  for (qsizetype i = 0; i < boxes.size(); ++i) state.inputs[static_cast<size_t>(i)].checked = boxes[i]->isChecked();
  return true;
}
