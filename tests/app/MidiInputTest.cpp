// Options > Configure Midi through its real dialog, answered as a user
// would; the kept choice is what the next run starts with.
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "GuiTestSupport.h"
#include "app/MidiInputCommand.h"

namespace {

std::string Kept() { return ReadSetting("midi/inputs"); }

// Answers the dialog once it shows: notes what it said and offered (names,
// '+' when ticked), unticks the boxes listed and confirms or cancels.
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

}  // namespace

class MidiInputTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(UseSoundSetUpOfItsOwn(settingsFolder)); }

  // Step by step on one editor, each opening the dialog from the menu. This
  // machine has no input, and the dialog says so; names kept from a run that
  // had inputs are offered, ticked, and unticking one forgets it.
  void theDialogOffersAndKeepsTheChoice() {
    const struct {
      const char* keep;  // kept and started on first, where given
      QList<int> untick;
      bool confirm;
      QStringList offered;
      const char* kept;
    } steps[] = {
        {"none", {}, false, {}, "none"},
        {nullptr, {}, true, {}, "none"},  // nothing to tick: OK changes nothing
        {"Keys:In,Pads\\,2:In", {0}, false, {"Keys:In+", "Pads,2:In+"}, "Keys:In,Pads\\,2:In"},
        {nullptr, {1}, true, {"Keys:In+", "Pads,2:In+"}, "Keys:In"},
        {nullptr, {0}, true, {"Keys:In+"}, "none"},
    };
    MainWindow& main = FreshEditor();
    MessageBoxCatcher catcher;
    for (const auto& step : steps) {
      if (step.keep != nullptr) WriteSetting("midi/inputs", step.keep);
      if (step.keep != nullptr) StartMidiAtStart(MidiChoiceForThisRun(std::nullopt));
      DialogAnswer answer(step.untick, step.confirm);
      QAction* item = MenuItem(main, kCommandConfigureMidi);
      QVERIFY(item != nullptr && item->isEnabled());
      item->trigger();
      QCOMPARE(std::tuple(answer.said == "No MIDI inputs are available.", answer.offered, Kept()),
               std::tuple(step.offered.isEmpty(), step.offered, std::string(step.kept)));
    }
    QCOMPARE(catcher.texts, QStringList{});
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
