// The File menu's commands through the main window, with the dialog
// replaced by a scripted one: what each command asks, proposes, writes and
// titles, and the record it fills for the dialog. Then the command line.
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cstring>
#include <iterator>

#include "app/CommandLine.h"
#include "file/PatchFile.h"
#include "platform/qt/QtWindowTypes.h"

#include "GuiTestSupport.h"

namespace {

using namespace ModuleTypeId;

constexpr char kFilter[] = "Varnotek Files (*.PCH)\0*.pch\0";

// Answers each dialog with the next name of its script ("" cancels), and
// remembers the name proposed and whether every record was whole: the
// owner, the filter, the name fields with their sizes, the flags and the extension.
struct ScriptedDialog {
  std::vector<std::string> answers;
  size_t shown = 0;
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

// A row's field split at spaces, each {name} in it replaced by its value.
std::vector<std::string> Words(const TableRow& row, const std::string& key,
                               const std::map<std::string, std::string>& values) {
  std::string text = Field(row, key);
  for (const auto& [name, value] : values)
    for (size_t at; (at = text.find("{" + name + "}")) != std::string::npos;) text.replace(at, name.size() + 2, value);
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), {}};
}

}  // namespace

class FileCommandsTest : public QObject {
  Q_OBJECT

  QTemporaryDir folder;
  std::string emptyPatch;  // saved.pch at the start of each row
  std::string Path(const std::string& name) { return folder.path().toStdString() + "/" + name; }

 private slots:
  void initTestCase() {
    Editor();
    fileDialogHandler = RunScript;
    std::ofstream(Path("broken.pch")) << "PATCHSIZE 99,24\n";
    std::ofstream(Path("notes.pch")) << "hello\n";
    mkfifo(Path("fifo.pch").c_str(), 0644);
    PatchArea empty;
    std::snprintf(empty.filePath, sizeof empty.filePath, "%s", Path("saved.pch").c_str());
    emptyPatch = PatchText(empty);
  }

  void commands_data() { AddRows("file-commands.txt"); }
  void commands() {
    QFETCH(TableRow, row);
    MainWindow& main = FreshEditor();
    Command(main, kCommandNew);
    std::ofstream(Path("saved.pch")) << emptyPatch;
    script = ScriptedDialog{};
    for (const std::string& answer : Words(row, "dialog", {}))
      script.answers.push_back(answer == "cancel" ? "" : Path(answer));
    MessageBoxCatcher catcher(QString::fromStdString(Field(row, "answer")));
    for (const std::string& command : Words(row, "commands", {})) {
      if (command == "PlaceOsc" || command == "DeleteOsc")
        main.area->SetModuleAt(5, 5, command == "PlaceOsc" ? kOSC : kNoModule);
      else if (command == "CloseBox") Surface(main)->window()->close();
      else Command(main, CommandNamed(command));
    }
    QCOMPARE(catcher.texts.join('|'), QString::fromStdString(Field(row, "box")).replace("{folder}", folder.path()));
    QVERIFY(script.recordComplete);
    QCOMPARE(script.shown, script.answers.size());
    QCOMPARE(script.proposed, row.Has("proposed") ? folder.filePath(row.Text("proposed").c_str()) : QString());
    QCOMPARE(Surface(main)->window()->windowTitle().toStdString(), kTitlePrefix + Field(row, "title", "new patch"));
    QCOMPARE(main.area->ModuleAt(5, 5) == nullptr, row.Has("oscgoes"));
    if (row.Has("writes")) QVERIFY(ReadWholeFile(Path("saved.pch")).find("OSC") != std::string::npos);
    else QCOMPARE(ReadWholeFile(Path("saved.pch")), emptyPatch);
    QVERIFY(Surface(main)->window()->isVisible());
  }

  void commandLine_data() { AddRows("command-lines.txt"); }
  void commandLine() {
    QFETCH(TableRow, row);
    const std::map<std::string, std::string> values = {{"here", std::filesystem::current_path().string()},
                                                       {"d", std::string(kFilePathSize - 8, 'd')},
                                                       {"n", std::string(kFileTitleSize - 5, 'n')}};
    std::vector<std::string> arguments = Words(row, "args", values);
    std::vector<char*> argv{const_cast<char*>("varnotek")};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    const EditorArguments parsed = ParseEditorArguments(static_cast<int>(argv.size()), argv.data());
    const std::vector<std::string> path = Words(row, "path", values);
    QCOMPARE(std::pair(parsed.ok, parsed.error.empty()), std::pair(row.Has("ok"), row.Has("ok")));
    QCOMPARE(parsed.ok ? parsed.patchPath : "", path.empty() ? "" : path[0]);
    QCOMPARE(AsksForHelp(static_cast<int>(argv.size()), argv.data()), row.Has("help"));
    QCOMPARE(AsksForVersion(static_cast<int>(argv.size()), argv.data()), row.Has("version"));
    const AudioChoice& audio = parsed.audio;
    const std::string chosen =
        std::string(AudioBackendName(audio.backend)) + "/" + audio.device + "/" + std::to_string(audio.bufferFrames);
    if (parsed.ok) QCOMPARE(chosen, row.Has("audio") ? row.Text("audio") : "auto//0");
    const std::string midi = parsed.midiInputs ? MidiInputChoiceText(*parsed.midiInputs) : "kept";
    if (parsed.ok) QCOMPARE(midi, row.Has("midi") ? row.Text("midi") : "kept");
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
      MessageBoxCatcher catcher(answer, path);
      Command(main, command);
      return catcher.texts.join("");
    };
    PatchArea osc;
    osc.SetModuleAt(5, 5, kOSC);
    std::snprintf(osc.filePath, kFilePathSize, "%s", latin1.c_str());
    osc.SavePatch();
    QCOMPARE(choose(kCommandOpen, latin1, {}), QString());
    QVERIFY(main.area->filePath == latin1 && main.area->ModuleAt(5, 5) != nullptr);
    const QString shown = "caf" + QString(QChar::ReplacementCharacter) + ".pch";  // decoded as the locale does
    QVERIFY(Surface(main)->window()->windowTitle().endsWith(shown));
    main.area->SetModuleAt(10, 0, kOUT);
    QCOMPARE(choose(kCommandSaveAs, latin1, "&No"), shown + " already exists.\nDo you want to replace it?");
    QVERIFY(ReadWholeFile(latin1).find("OUT") == std::string::npos);
    QVERIFY(choose(kCommandSaveAs, latin1, "&Yes").startsWith(shown));
    QVERIFY(ReadWholeFile(latin1).find("OUT") != std::string::npos);
    QVERIFY(choose(kCommandSaveAs, tooLong, {}).startsWith("The file name is too long: "));
    QVERIFY(std::filesystem::is_empty(std::filesystem::path(tooLong).parent_path()));
    std::filesystem::remove(latin1);  // a name QTemporaryDir cannot spell, so cannot remove
    fileDialogHandler = RunScript;
  }

  // Last, as it ends the window: File > Exit on a changed patch, discarded.
  void exitEndsTheWindowOnceAnswered() {
    MainWindow& main = FreshEditor("OSC:5:5");
    MessageBoxCatcher catcher("&Discard");
    Command(main, kCommandExit);
    QCOMPARE(catcher.texts.size(), qsizetype(1));
    QVERIFY(GetWindowObject(main.window) == nullptr);
  }
};

QTEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"
