// The File menu's commands through the main window, with the dialog
// replaced by a scripted one: what each command asks, proposes, writes and
// titles, and the record it fills for the dialog. Then the command line.
#include <sys/stat.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstring>

#include "app/CommandLine.h"
#include "file/PatchFile.h"
#include "platform/qt/QtWindowTypes.h"
#include "support/TestFiles.h"

#include "GuiTestSupport.h"

namespace {

using namespace ModuleTypeId;

constexpr char kFilter[] = "Varnotek Files (*.PCH)\0*.pch\0";
// A step of a row: a File command, or one of these.
constexpr uint32_t New = kCommandNew, Open = kCommandOpen, Save = kCommandSave, SaveAs = kCommandSaveAs;
enum : uint32_t { Exit = kCommandExit, PlaceOsc = 1, DeleteOsc = 2, CloseBox = 3 };

// Answers each dialog with the next name of its script ("" cancels), and
// remembers the name proposed and whether every record was whole: the
// owner, the filter, the name fields with their sizes, the flags and the extension.
struct ScriptedDialog {
  std::vector<std::string> answers;
  int shown = 0;
  QString proposed = {};
  bool recordComplete = true;
} script;

bool RunScript(FileDialogKind kind, FileDialogState& state) {
  MainWindow& main = Editor();
  const uint32_t flags = kOfnNoChangeDir | (kind == FileDialogKind::Save ? kOfnOverwritePrompt : 0);
  script.recordComplete &= state.owner == main.window && std::memcmp(state.filter, kFilter, sizeof kFilter) == 0 &&
                           state.file == main.area->filePath && state.fileSize == 1024 &&
                           state.fileTitle == main.area->fileTitle && state.fileTitleSize == 512 &&
                           state.flags == flags && std::strcmp(state.defaultExtension, "pch") == 0;
  script.proposed = QString::fromLocal8Bit(state.file);
  const std::string answer = script.answers.at(script.shown++);
  if (answer.empty()) return false;
  std::snprintf(state.file, state.fileSize, "%s", answer.c_str());
  const QByteArray title = QFileInfo(answer.c_str()).fileName().toLocal8Bit();
  return std::snprintf(state.fileTitle, state.fileTitleSize, "%s", title.data()) > 0;
}

// The commands run on a new, unchanged patch. `dialog` answers one dialog
// each; a save question is answered with `answer` ("": Escape). Afterwards:
// the one message box shown, the name the last dialog proposed, the title's
// end, whether saved.pch was written with the OSC, and whether the OSC at
// (5, 5) is there.
struct Outcome {
  QString box = {}, proposed = {}, title = "new patch";
  bool writes = false, oscStays = true;
};
struct CommandRow {
  const char* name;
  std::vector<uint32_t> commands;
  std::vector<std::string> dialog;
  QString answer;
  Outcome after;
};

struct CommandLineRow {
  const char* name;
  std::vector<std::string> arguments;
  bool ok;
  std::string patchPath;
  bool help = false;
};

}  // namespace

class FileCommandsTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder;
  std::string emptyPatch;  // as saved.pch holds it at the start of each row
  std::string Path(const std::string& name) { return folder.path().toStdString() + "/" + name; }

 private slots:
  void initTestCase() {
    Editor();
    fileDialogHandler = RunScript;
    std::ofstream(Path("broken.pch")) << "PATCHSIZE 99,24\n";
    std::ofstream(Path("notes.pch")) << "hello\n";
    mkfifo(Path("fifo.pch").c_str(), 0644);
    std::ofstream(Path("huge.pch")).close();
    std::filesystem::resize_file(Path("huge.pch"), kMostPatchFileBytes + 1);
    PatchArea empty;
    std::snprintf(empty.filePath, sizeof empty.filePath, "%s", Path("saved.pch").c_str());
    empty.SavePatch();
    emptyPatch = ReadWholeFile(Path("saved.pch"));
  }

  void commands_data() {
    const std::string saved = Path("saved.pch");
    const QString savedName = folder.filePath("saved.pch");
    const std::vector<uint32_t> saveThenOpen = {Open, PlaceOsc, Save, Open, Save};
    const Outcome asked{.box = "Save changes to new patch?"}, discarded{.oscStays = false};
    const Outcome savedAndNew{.box = asked.box, .writes = true, .oscStays = false};
    // Refused: the message, and the binding to saved.pch stays.
    const auto refused = [&](const char* name, const char* why) {
      return Outcome{.box = "Could not open " + folder.filePath(name) + why,
                     .proposed = savedName,
                     .title = "saved.pch",
                     .writes = true};
    };
    const Outcome askedSaved{.box = "Save changes to saved.pch?", .proposed = savedName, .title = "saved.pch"};
    Outcome askedSavedWrites = askedSaved;
    askedSavedWrites.writes = true;
    const Outcome unbound{.box = "Load-Error: Patch wrong size", .title = "broken.pch"};
    const CommandRow rows[] = {
        {"Save of a new patch asks; cancelled", {PlaceOsc, Save}, {""}, "", {}},
        {"Save As writes, the title stays", {PlaceOsc, SaveAs}, {saved}, "", {.writes = true}},
        {"Open, cancelled", {Open, PlaceOsc, Open}, {saved, ""}, "&Discard", askedSaved},
        {"Open, then Save writes back", {Open, PlaceOsc, Save}, {saved}, "", {.title = "saved.pch", .writes = true}},
        {"after New nothing is proposed", {Open, New, SaveAs}, {saved, ""}, "", discarded},
        {"Open reads the file", {Open}, {saved}, "", {.title = "saved.pch", .oscStays = false}},
        {"a broken file, bound to nothing", {Open, PlaceOsc, Save}, {Path("broken.pch"), ""}, "", unbound},
        {"no patch", saveThenOpen, {saved, Path("notes.pch")}, "", refused("notes.pch", ": not a Varnotek patch")},
        {"a FIFO", saveThenOpen, {saved, Path("fifo.pch")}, "", refused("fifo.pch", ": not a regular file")},
        {"too big", saveThenOpen, {saved, Path("huge.pch")}, "", refused("huge.pch", ": File too large")},
        {"New asks; Escape keeps the patch", {PlaceOsc, New}, {}, "", asked},
        {"New asks; Discard", {PlaceOsc, New}, {}, "&Discard", {.box = asked.box, .oscStays = false}},
        {"New asks; Save runs Save As, then New", {PlaceOsc, New}, {saved}, "&Save", savedAndNew},
        {"New asks; cancelled Save As cancels New", {PlaceOsc, New}, {""}, "&Save", asked},
        {"Open asks; Save writes back, then Open", {Open, PlaceOsc, Open}, {saved, saved}, "&Save", askedSavedWrites},
        {"Open asks; Escape shows no dialog", {PlaceOsc, Open}, {}, "", asked},
        {"Exit asks; Escape keeps the program", {PlaceOsc, Exit}, {}, "", asked},
        {"Exit asks; cancelled Save As keeps it", {PlaceOsc, Exit}, {""}, "&Save", asked},
        {"the close box asks; Escape keeps it", {PlaceOsc, CloseBox}, {}, "", asked},
        {"the close box asks; cancelled Save As", {PlaceOsc, CloseBox}, {""}, "&Save", asked},
        {"undone by hand, a change asks nothing", {PlaceOsc, DeleteOsc, New}, {}, "", discarded},
    };
    AddRows(rows);
  }
  void commands() {
    QFETCH(CommandRow, row);
    const std::string saved = Path("saved.pch");
    MainWindow& main = FreshEditor();
    Command(main, New);
    std::ofstream(saved) << emptyPatch;
    script = ScriptedDialog{row.dialog};
    MessageBoxCatcher catcher(row.answer);
    for (const uint32_t command : row.commands) {
      if (command == PlaceOsc || command == DeleteOsc)
        main.area->SetModuleAt(5, 5, command == PlaceOsc ? kOSC : kNoModule);
      else if (command == CloseBox) Surface(main)->window()->close();
      else Command(main, command);
    }
    QCOMPARE(catcher.texts, row.after.box.isEmpty() ? QStringList() : QStringList{row.after.box});
    QVERIFY(script.recordComplete);
    QCOMPARE(script.shown, static_cast<int>(row.dialog.size()));
    QCOMPARE(script.proposed, row.after.proposed);
    QCOMPARE(Surface(main)->window()->windowTitle(), kTitlePrefix + row.after.title);
    QCOMPARE(main.area->ModuleAt(5, 5) != nullptr, row.after.oscStays);
    if (row.after.writes) QVERIFY(ReadWholeFile(saved).find("OSC") != std::string::npos);
    else QCOMPARE(ReadWholeFile(saved), emptyPatch);
    QVERIFY(Surface(main)->window()->isVisible());
  }

  void commandLine_data() {
    const std::string here = QDir::currentPath().toStdString();
    // Folder and file name lengths that make the path and the name one less than their fields hold.
    const std::string d(kFilePathSize - 8, 'd'), n(kFileTitleSize - 5, 'n');
    // Help is answered before the window system, which has not yet taken its own options out.
    const CommandLineRow rows[] = {
        {"no patch", {}, true, ""},
        {"a relative path", {"p.pch"}, true, here + "/p.pch"},
        {"an absolute path", {"/patches/p.pch"}, true, "/patches/p.pch"},
        {"two patches", {"a.pch", "b.pch"}, false, ""},
        {"--help", {"--help"}, false, "", true},
        {"the longest path", {"/" + d + "/p.pch"}, true, "/" + d + "/p.pch"},
        {"a path too long", {"/" + d + "d/p.pch"}, false, ""},
        {"the longest name", {"/" + n + ".pch"}, true, "/" + n + ".pch"},
        {"a name too long", {"/" + n + "n.pch"}, false, ""},
        {"-h after Qt's options", {"-platform", "offscreen", "-h"}, false, "", true},
        {"-help is no option", {"-help"}, false, ""},
    };
    AddRows(rows);
  }
  void commandLine() {
    QFETCH(CommandLineRow, row);
    std::vector<char*> argv{const_cast<char*>("varnotek")};
    for (const std::string& argument : row.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    const EditorArguments parsed = ParseEditorArguments(static_cast<int>(argv.size()), argv.data());
    QCOMPARE(parsed.ok, row.ok);
    QCOMPARE(parsed.ok ? parsed.patchPath : "", row.patchPath);
    QCOMPARE(parsed.error.empty(), row.ok);
    QCOMPARE(AsksForHelp(static_cast<int>(argv.size()), argv.data()), row.help);
  }

  // The real dialog, answered from a timer: a name whose bytes are no UTF-8
  // opens and saves that very file, replaced only when the user agrees; a
  // path too long for the record is refused with a message.
  void realDialogKeepsTheSystemsBytes() {
    fileDialogHandler = RunQtFileDialog;
    const std::string latin1 = Path("caf\xe9.pch"), deep = Path(std::string(250, 'd'));
    const std::string tooLong =
        deep + "/" + std::string(250, 'e') + "/" + std::string(250, 'f') + "/" + std::string(250, 'g') + "/p.pch";
    std::filesystem::create_directories(std::filesystem::path(tooLong).parent_path());
    MainWindow& main = FreshEditor();
    const auto choose = [&](uint32_t command, const std::string& path, const QString& answer) {
      QTimer timer;
      QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          auto* dialog = qobject_cast<QFileDialog*>(widget);
          if (dialog == nullptr || !dialog->isVisible()) continue;
          // Typed into the name field, as a user would; the folder first.
          const QFileInfo typed(QFile::decodeName(path.c_str()));
          dialog->setDirectory(typed.absolutePath());
          dialog->findChild<QLineEdit*>("fileNameEdit")->setText(typed.fileName());
          QMetaObject::invokeMethod(dialog, "accept");
        }
      });
      timer.start(20);
      MessageBoxCatcher catcher(answer);
      Command(main, command);
      return catcher.texts.join("");
    };
    PatchArea osc;
    osc.SetModuleAt(5, 5, kOSC);
    std::snprintf(osc.filePath, kFilePathSize, "%s", latin1.c_str());
    osc.SavePatch();
    QCOMPARE(choose(Open, latin1, {}), QString());
    QVERIFY(main.area->filePath == latin1);
    QVERIFY(main.area->ModuleAt(5, 5) != nullptr);
    const QString shown = "caf" + QString(QChar::ReplacementCharacter) + ".pch";  // decoded as the locale does
    QVERIFY(Surface(main)->window()->windowTitle().endsWith(shown));
    main.area->SetModuleAt(10, 0, kOUT);
    QCOMPARE(choose(SaveAs, latin1, "&No"), shown + " already exists.\nDo you want to replace it?");
    QVERIFY(ReadWholeFile(latin1).find("OUT") == std::string::npos);
    QVERIFY(choose(SaveAs, latin1, "&Yes").startsWith(shown));
    QVERIFY(ReadWholeFile(latin1).find("OUT") != std::string::npos);
    QVERIFY(choose(SaveAs, tooLong, {}).startsWith("The file name is too long: "));
    QVERIFY(std::filesystem::is_empty(std::filesystem::path(tooLong).parent_path()));
    fileDialogHandler = RunScript;
  }

  // Last, as it ends the window: File > Exit on a changed patch, discarded.
  void exitEndsTheWindowOnceAnswered() {
    MainWindow& main = FreshEditor({.modules = {{5, 5, kOSC}}});
    MessageBoxCatcher catcher("&Discard");
    Command(main, Exit);
    QCOMPARE(catcher.texts.size(), qsizetype(1));
    QVERIFY(GetWindowObject(main.window) == nullptr);
  }
};

QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
