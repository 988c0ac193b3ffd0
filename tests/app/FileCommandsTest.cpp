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
enum : uint32_t { New = kCommandNew, Open = kCommandOpen, Save = kCommandSave, SaveAs = kCommandSaveAs, Exit = kCommandExit, Osc = 1, Delete = 2, CloseBox = 3 };

// Answers each dialog with the next name of its script ("" cancels), and
// remembers the name proposed and whether every record was whole: the
// owner, the filter, the name fields with their sizes, the flags and the extension.
struct ScriptedDialog { std::vector<std::string> answers; int shown = 0; std::string proposed; bool recordComplete = true; } script;

bool RunScript(FileDialogKind kind, FileDialogState& state) {
  MainWindow& main = Editor();
  const uint32_t flags = kOfnNoChangeDir | (kind == FileDialogKind::Save ? kOfnOverwritePrompt : 0);
  script.recordComplete &= state.owner == main.window && std::memcmp(state.filter, kFilter, sizeof kFilter) == 0 &&
                           state.file == main.area->filePath && state.fileSize == 1024 && state.fileTitle == main.area->fileTitle &&
                           state.fileTitleSize == 512 && state.flags == flags && std::strcmp(state.defaultExtension, "pch") == 0;
  script.proposed = state.file;
  const std::string answer = script.answers.at(script.shown++);
  if (answer.empty()) return false;
  std::snprintf(state.file, state.fileSize, "%s", answer.c_str());
  return std::snprintf(state.fileTitle, state.fileTitleSize, "%s", QFileInfo(answer.c_str()).fileName().toLocal8Bit().data()) > 0;
}

}  // namespace

class FileCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Editor(), fileDialogHandler = RunScript; }

  void commandsKeepFieldsTitleAndFiles() {
    QTemporaryDir folder;
    const std::string saved = folder.filePath("saved.pch").toStdString(), broken = folder.filePath("broken.pch").toStdString();
    const std::string notPatch = folder.filePath("notes.pch").toStdString(), fifo = folder.filePath("fifo.pch").toStdString();
    const std::string huge = folder.filePath("huge.pch").toStdString();
    std::ofstream(broken) << "PATCHSIZE 99,24\n", std::ofstream(notPatch) << "hello\n", mkfifo(fifo.c_str(), 0644);
    std::ofstream(huge).close(), std::filesystem::resize_file(huge, kMostPatchFileBytes + 1);
    // The commands run on a new, unchanged patch; Osc places an OSC at (5, 5).
    // The script has one answer per dialog, a save question is answered with
    // `answer` ("" = Escape). Afterwards: the name the last dialog proposed,
    // the title's end, the file written ("": none), whether the OSC is
    // there, and the one message box shown.
    struct Case { const char* name; std::vector<uint32_t> commands; std::vector<std::string> answers; QString answer;
                  std::string lastProposed, titleEnd, fileWritten; bool oscStays; QString box; };
    const QString ask = "Save changes to new patch?";
    const Case cases[] = {
        {"Save of a new patch asks; cancel writes nothing", {Osc, Save}, {""}, "", "", "new patch", "", true, {}},
        {"Save As writes, the title stays", {Osc, SaveAs}, {saved}, "", "", "new patch", saved, true, {}},
        {"cancelled Open changes nothing", {Open, Osc, Open}, {saved, ""}, "&Discard", saved, "saved.pch", "", true, "Save changes to saved.pch?"},
        {"Open then Save writes back without a dialog", {Open, Osc, Save}, {saved}, "", "", "saved.pch", saved, true, {}},
        {"after New nothing is proposed", {Open, New, SaveAs}, {saved, ""}, "", "", "new patch", "", false, {}},
        {"Open reads the file", {Open}, {saved}, "", "", "saved.pch", "", false, {}},
        {"a broken file: its message and name, bound to nothing", {Open, Osc, Save}, {broken, ""}, "", "", "broken.pch", "", true, "Load-Error: Patch wrong size"},
        {"no patch: refused, the binding stays", {Open, Osc, Save, Open, Save}, {saved, notPatch}, "", saved, "saved.pch", saved, true, "Could not open " + QString(notPatch.c_str()) + ": not a Varnotek patch"},
        {"a FIFO: refused at once", {Open, Osc, Save, Open, Save}, {saved, fifo}, "", saved, "saved.pch", saved, true, "Could not open " + QString(fifo.c_str()) + ": not a regular file"},
        {"too big for a patch", {Open, Osc, Save, Open, Save}, {saved, huge}, "", saved, "saved.pch", saved, true, "Could not open " + QString(huge.c_str()) + ": File too large"},
        {"New asks; Escape keeps the patch", {Osc, New}, {}, "", "", "new patch", "", true, ask},
        {"New asks; Discard", {Osc, New}, {}, "&Discard", "", "new patch", "", false, ask},
        {"New asks; Save runs Save As, then New", {Osc, New}, {saved}, "&Save", "", "new patch", saved, false, ask},
        {"New asks; a cancelled Save As cancels New", {Osc, New}, {""}, "&Save", "", "new patch", "", true, ask},
        {"Open asks; Save writes back, then Open", {Open, Osc, Open}, {saved, saved}, "&Save", saved, "saved.pch", saved, true, "Save changes to saved.pch?"},
        {"Open asks; Escape shows no dialog", {Osc, Open}, {}, "", "", "new patch", "", true, ask},
        {"Exit asks; Escape keeps the program", {Osc, Exit}, {}, "", "", "new patch", "", true, ask},
        {"Exit asks; a cancelled Save As keeps it", {Osc, Exit}, {""}, "&Save", "", "new patch", "", true, ask},
        {"the close box asks; Escape keeps it", {Osc, CloseBox}, {}, "", "", "new patch", "", true, ask},
        {"the close box asks; a cancelled Save As keeps it", {Osc, CloseBox}, {""}, "&Save", "", "new patch", "", true, ask},
        {"undone by hand, a change asks nothing", {Osc, Delete, New}, {}, "", "", "new patch", "", false, {}},
    };
    PatchArea empty;  // saved.pch: an empty patch
    std::snprintf(empty.filePath, sizeof empty.filePath, "%s", saved.c_str()), empty.SavePatch();
    const std::string emptyPatch = ReadWholeFile(saved);
    for (const Case& c : cases) {
      MainWindow& main = FreshEditor();
      Command(main, New), std::ofstream(saved) << emptyPatch;
      script = ScriptedDialog{c.answers, 0, {}, true};
      MessageBoxCatcher catcher(c.answer);
      for (const uint32_t command : c.commands) {
        if (command == Osc || command == Delete) Place(main, 5, 5, command == Osc ? kOSC : kNoModule);
        else if (command == CloseBox) Surface(main)->window()->close();
        else Command(main, command);
      }
      QVERIFY2(script.recordComplete && script.shown == static_cast<int>(c.answers.size()) && script.proposed == c.lastProposed, c.name);
      const QString title = Surface(main)->window()->windowTitle();
      QVERIFY2(title == QString(kTitlePrefix) + c.titleEnd.c_str() && (main.area->ModuleAt(5, 5) != nullptr) == c.oscStays, c.name);
      QVERIFY2(c.fileWritten.empty() ? ReadWholeFile(saved) == emptyPatch : ReadWholeFile(c.fileWritten).find("OSC") != std::string::npos, c.name);
      QVERIFY2(catcher.boxes.size() == (c.box.isEmpty() ? 0u : 1u) && (c.box.isEmpty() || catcher.boxes[0].text == c.box), c.name);
      QVERIFY2(Surface(main)->window()->isVisible(), c.name);
    }
  }

  void commandLine() {
    const std::string here = QDir::currentPath().toStdString();
    // Folder and file name lengths that make the path and the name one less than their fields hold.
    const std::string d(kFilePathSize - 8, 'd'), n(kFileTitleSize - 5, 'n');
    // help: answered before the window system, which has not yet taken its own options out.
    struct Case { std::vector<std::string> arguments; bool ok; std::string patchPath; bool help = false; };
    const Case cases[] = {
        {{}, true, ""},           {{"p.pch"}, true, here + "/p.pch"},           {{"/patches/p.pch"}, true, "/patches/p.pch"},
        {{"a.pch", "b.pch"}, false, ""}, {{"--help"}, false, "", true},        {{"/" + d + "/p.pch"}, true, "/" + d + "/p.pch"},
        {{"/" + d + "d/p.pch"}, false, ""}, {{"/" + n + ".pch"}, true, "/" + n + ".pch"}, {{"/" + n + "n.pch"}, false, ""},
        {{"-platform", "offscreen", "-h"}, false, "", true}, {{"-help"}, false, ""},
    };
    for (const Case& c : cases) {
      std::vector<char*> argv{const_cast<char*>("varnotek")};
      for (const std::string& argument : c.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      const EditorArguments parsed = ParseEditorArguments(static_cast<int>(argv.size()), argv.data());
      QVERIFY2(parsed.ok == c.ok && (parsed.ok ? parsed.patchPath : "") == c.patchPath && parsed.error.empty() == c.ok &&
               AsksForHelp(static_cast<int>(argv.size()), argv.data()) == c.help, RowName(cases, c));
    }
  }

  // The real dialog, answered from a timer: a name whose bytes are no UTF-8
  // opens and saves that very file, replaced only when the user agrees; a
  // path too long for the record is refused with a message.
  void realDialogKeepsTheSystemsBytes() {
    fileDialogHandler = RunQtFileDialog;
    QTemporaryDir folder;
    const std::string latin1 = folder.path().toStdString() + "/caf\xe9.pch", deep = folder.path().toStdString() + "/" + std::string(250, 'd');
    const std::string tooLong = deep + "/" + std::string(250, 'e') + "/" + std::string(250, 'f') + "/" + std::string(250, 'g') + "/p.pch";
    std::filesystem::create_directories(std::filesystem::path(tooLong).parent_path());
    MainWindow& main = FreshEditor();
    const auto choose = [&](uint32_t command, const std::string& path, const QString& answer) {
      QTimer timer;
      QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
          if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
            // Typed into the name field, as a user would; the folder first.
            const QFileInfo typed(QFile::decodeName(path.c_str()));
            dialog->setDirectory(typed.absolutePath()), dialog->findChild<QLineEdit*>("fileNameEdit")->setText(typed.fileName());
            QMetaObject::invokeMethod(dialog, "accept");
          }
      });
      timer.start(20);
      MessageBoxCatcher catcher(answer);
      Command(main, command);
      return catcher.boxes.empty() ? QString() : catcher.boxes[0].text;
    };
    { PatchArea osc; osc.SetModuleAt(5, 5, kOSC), std::snprintf(osc.filePath, kFilePathSize, "%s", latin1.c_str()), osc.SavePatch(); }
    QVERIFY(choose(Open, latin1, {}).isEmpty() && main.area->filePath == latin1 && main.area->ModuleAt(5, 5) != nullptr);
    const QString shown = "caf" + QString(QChar::ReplacementCharacter) + ".pch";  // decoded as the locale does
    QVERIFY(Surface(main)->window()->windowTitle().endsWith(shown));
    Place(main, 10, 0, kOUT);
    QCOMPARE(choose(SaveAs, latin1, "&No"), shown + " already exists.\nDo you want to replace it?");
    QVERIFY(ReadWholeFile(latin1).find("OUT") == std::string::npos);
    QVERIFY(choose(SaveAs, latin1, "&Yes").startsWith(shown) && ReadWholeFile(latin1).find("OUT") != std::string::npos);
    QVERIFY(choose(SaveAs, tooLong, {}).startsWith("The file name is too long: ") && std::filesystem::is_empty(std::filesystem::path(tooLong).parent_path()));
    fileDialogHandler = RunScript;
  }

  // Last, as it ends the window: File > Exit on a changed patch, discarded.
  void exitEndsTheWindowOnceAnswered() {
    MainWindow& main = FreshEditor();
    Place(main, 5, 5, kOSC);
    MessageBoxCatcher catcher("&Discard");
    Command(main, Exit);
    QVERIFY(catcher.boxes.size() == 1 && GetWindowObject(main.window) == nullptr);
  }
};

QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
