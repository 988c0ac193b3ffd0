// Options > Audio Output... through its real dialog, answered as a user
// would: the choice is kept between runs and applied at once; Cancel
// changes nothing; the command line overrides the kept choice field by field.
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include "GuiTestSupport.h"
#include "app/AudioOutputCommand.h"
#include "audio/AudioOutput.h"

namespace {

std::string Kept() {
  return ReadSetting("audio/backend") + "/" + ReadSetting("audio/device") + "/" + ReadSetting("audio/bufferFrames");
}

// Answers the dialog once it shows: notes the back end it offered, picks
// `backend`, types `device`, sets the frames and confirms or cancels.
struct DialogAnswer {
  int backend;
  QString device;
  int frames;
  bool confirm;
  QString offered;
  QTimer timer;
  explicit DialogAnswer(int chosen, QString typed, int bufferFrames, bool ok)
      : backend(chosen), device(std::move(typed)), frames(bufferFrames), confirm(ok) {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog == nullptr || !dialog->isVisible() || dialog->windowTitle() != "Audio Output") continue;
        const QList<QComboBox*> boxes = dialog->findChildren<QComboBox*>();
        offered = boxes[0]->currentText();
        boxes[0]->setCurrentIndex(backend);
        boxes[1]->setCurrentText(device);
        dialog->findChild<QSpinBox*>()->setValue(frames);
        confirm ? dialog->accept() : dialog->reject();
        timer.stop();
      }
    });
    timer.start(5);
  }
};

}  // namespace

class AudioOutputTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(UseSoundSetUpOfItsOwn(settingsFolder)); }

  void theChoiceIsAppliedAndKept() {
    MainWindow& main = FreshEditor();
    // None: no device and no message.
    {
      MessageBoxCatcher catcher;
      DialogAnswer answer(3, "", 256, true);
      Command(main, kCommandAudioOutput);
      QCOMPARE(std::tuple(Kept(), waveDevice, catcher.texts.size()), std::tuple("none//0", nullptr, 0));
    }
    // Cancel keeps what was kept, and the dialog offered it.
    {
      DialogAnswer answer(2, "hw:7", 512, false);
      Command(main, kCommandAudioOutput);
      QCOMPARE(std::tuple(answer.offered, Kept()), std::tuple(QString("None (no sound)"), "none//0"));
    }
    // An ALSA output that does not exist is kept, and opening it says so.
    {
      MessageBoxCatcher catcher;
      DialogAnswer answer(2, "hw:7", 512, true);
      Command(main, kCommandAudioOutput);
      QCOMPARE(Kept(), "alsa/hw:7/512");
      QCOMPARE(catcher.texts, QStringList{"waveOutOpen failed, check WAVE-Output settings"});
    }
    // The command line replaces only the fields it gives.
    const AudioChoice run = ChoiceForThisRun({.backend = AudioBackend::Automatic, .device = "", .bufferFrames = 64});
    QCOMPARE(std::tuple(run.backend, run.device, run.bufferFrames), std::tuple(AudioBackend::Alsa, "hw:7", 64));
    const AudioChoice jack = ChoiceForThisRun({.backend = AudioBackend::Jack, .device = "", .bufferFrames = 0});
    QCOMPARE(std::tuple(jack.backend, jack.device, jack.bufferFrames), std::tuple(AudioBackend::Jack, "hw:7", 512));
  }

 private:
  QTemporaryDir settingsFolder;
};

QTEST_MAIN(AudioOutputTest)
#include "AudioOutputTest.moc"
