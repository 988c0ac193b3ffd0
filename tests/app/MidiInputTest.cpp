// Options > Configure Midi through its real dialog, answered as a user
// would: this machine has no MIDI input, and the dialog says so; the names
// kept from a run that had inputs are offered, and unticking one forgets
// it; Cancel changes nothing; the kept choice is what the next run starts
// with, unless its command line says otherwise.
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "GuiTestSupport.h"
#include "app/MidiInputCommand.h"

namespace {

std::string Kept() { return ReadSetting("midi/inputs"); }

// Answers the dialog once it shows: notes what it said and offered (a name
// with '+' when ticked, '-' when not), unticks the boxes `untick` lists and
// confirms or cancels.
struct DialogAnswer {
  QList<int> untick;
  bool confirm;
  QString said;
  QStringList offered;
  QTimer timer;
  DialogAnswer(QList<int> unticked, bool ok) : untick(std::move(unticked)), confirm(ok) {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      for (QWidget* window : WindowsTitled("Configure Midi")) {
        auto* dialog = qobject_cast<QDialog*>(window);
        said = dialog->findChild<QLabel*>()->text();
        const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
        for (QCheckBox* box : boxes) offered += box->text() + (box->isChecked() ? "+" : "-");
        for (int i : untick) boxes[i]->setChecked(false);
        confirm ? dialog->accept() : dialog->reject();
        timer.stop();
      }
    });
    timer.start(5);
  }
};

// From the menu, as a user opens it.
void OpenFromMenu(MainWindow& main) {
  QAction* item = MenuItem(main, kCommandConfigureMidi);
  QVERIFY(item != nullptr && item->isEnabled());
  item->trigger();
}

// A run that starts on what is kept.
void Restart() { StartMidiAtStart(MidiChoiceForThisRun(std::nullopt)); }

}  // namespace

class MidiInputTest : public QObject {
  Q_OBJECT

 private slots:
  // As the audio suite: settings of the test's own, and an ALSA that knows
  // no sequencer, whatever the machine has.
  void initTestCase() {
    qputenv("XDG_CONFIG_HOME", settingsFolder.path().toLocal8Bit());
    const QString alsa = settingsFolder.filePath("asound.conf");
    QFile conf(alsa);
    QVERIFY(conf.open(QIODevice::WriteOnly) && conf.write("pcm.!default { type null }\n") > 0);
    conf.close();
    qputenv("ALSA_CONFIG_PATH", alsa.toLocal8Bit());
    qputenv("JACK_NO_START_SERVER", "1");
    qputenv("JACK_DEFAULT_SERVER", "varnotek-test-no-server");
  }

  void withoutInputsTheDialogSaysSoAndKeepsTheChoice() {
    MainWindow& main = FreshEditor();
    MessageBoxCatcher catcher;
    for (const bool confirm : {false, true}) {
      WriteSetting("midi/inputs", "none");
      Restart();
      DialogAnswer answer({}, confirm);
      OpenFromMenu(main);
      QCOMPARE(std::tuple(answer.said, answer.offered, Kept()),
               std::tuple(QString("No MIDI inputs are available."), QStringList{}, "none"));
    }
    QCOMPARE(catcher.texts, QStringList{});
  }

  void namesKeptFromAnotherRunAreOfferedAndCanBeForgotten() {
    MainWindow& main = FreshEditor();
    WriteSetting("midi/inputs", "Keys:In,Pads\\,2:In");
    Restart();
    {
      DialogAnswer answer({0}, false);
      OpenFromMenu(main);
      QCOMPARE(std::tuple(answer.offered, Kept()), std::tuple(QStringList{"Keys:In+", "Pads,2:In+"}, "Keys:In,Pads\\,2:In"));
    }
    {
      DialogAnswer answer({1}, true);
      OpenFromMenu(main);
      QCOMPARE(Kept(), "Keys:In");
    }
    Restart();
    {
      DialogAnswer answer({0}, true);
      OpenFromMenu(main);
      QCOMPARE(std::tuple(answer.offered, Kept()), std::tuple(QStringList{"Keys:In+"}, "none"));
    }
  }

  // The next run reads back what is kept; a kept text that is no choice
  // listens to every input; the command line wins over both.
  void theKeptChoiceIsReadBackAtStart() {
    const struct {
      const char* kept;
      std::optional<MidiInputChoice> commandLine;
      const char* run;
    } rows[] = {
        {"Keys:In", std::nullopt, "Keys:In"},
        {"none", std::nullopt, "none"},
        {"Keys,,Pads", std::nullopt, "all"},
        {"", std::nullopt, "all"},
        {"none", MidiInputChoice{.every = false, .names = {"Pads"}}, "Pads"},
    };
    for (const auto& row : rows) {
      WriteSetting("midi/inputs", row.kept);
      QCOMPARE(MidiInputChoiceText(MidiChoiceForThisRun(row.commandLine)), row.run);
    }
  }

 private:
  QTemporaryDir settingsFolder;
};

QTEST_MAIN(MidiInputTest)
#include "MidiInputTest.moc"
