// What the GUI suites share: the one main window of the test process,
// started as the program starts it, real Qt input, a catcher for modal
// message boxes and file dialogs, what the adapter was asked to repaint and
// refresh, patches to start from, and table rows that QtTest runs one by one
// under their names.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "patch/CommandIds.h"
#include "platform/qt/QtProbe.h"
#include "support/TableFile.h"

// The settings go to the test's own folder, which goes with it; ALSA knows
// one output there, a null one, and no sequencer; no JACK server is found:
// the machine's own sound set-up plays no part.
inline bool UseSoundSetUpOfItsOwn(const QTemporaryDir& folder) {
  qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
  const QString alsa = folder.filePath("asound.conf");
  QFile conf(alsa);
  if (!conf.open(QIODevice::WriteOnly) || conf.write("pcm.!default { type null }\n") <= 0) return false;
  conf.close();
  qputenv("ALSA_CONFIG_PATH", alsa.toLocal8Bit());
  qputenv("JACK_NO_START_SERVER", "1");
  qputenv("JACK_DEFAULT_SERVER", "varnotek-test-no-server");
  return true;
}

inline QWidget* Widget(WindowHandle handle) { return static_cast<QWidget*>(handle); }
inline QWidget* Surface(MainWindow& main) { return Widget(main.window); }                     // the client area
inline intptr_t Handle(WindowHandle control) { return reinterpret_cast<intptr_t>(control); }  // as a message's lParam
inline QString Text(WindowHandle control) { return Widget(control)->property("text").toString(); }
// A value as its label shows it.
inline QString Shown(int64_t value) { return QString::asprintf("  %+lld", static_cast<long long>(value)); }

// The visible top-level windows of that title.
inline QWidgetList WindowsTitled(const QString& title) {
  QWidgetList found;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->windowTitle() == title) found += window;
  return found;
}

// The child control of `window` with that id, of that class.
template <typename Control>
Control* ControlWithId(WindowHandle window, int32_t id) {
  for (Control* control : Widget(window)->findChildren<Control*>())
    if (GetControlId(control) == id) return control;
  return nullptr;
}

// Each row of a table file beside the suites becomes a QtTest data row named
// by its `name`, so a failure says which row; the test takes its named
// fields with QFETCH(TableRow, row).
inline void AddRows(const char* table) {
  // A row that lacks a field it is asked for ends the suite, loudly.
  GTEST_FLAG_SET(throw_on_failure, true);
  QTest::addColumn<TableRow>("row");
  for (const TableRow& row : ReadTable(std::string(VARNOTEK_APP_TABLES "/") + table))
    QTest::newRow(row.Text("name").c_str()) << row;
}
inline std::string Field(const TableRow& row, const std::string& key, const std::string& otherwise = "") {
  return row.Has(key) ? row.Text(key) : otherwise;
}
inline QPoint Point(const TableRow& row, const std::string& key) {
  const std::vector<int64_t> xy = row.Ints(key);
  return xy.size() == 2 ? QPoint(xy[0], xy[1]) : QPoint();
}
inline ModuleType TypeNamed(const std::string& name) {
  for (ModuleType type = 0; type < kModuleTypeCount; ++type)
    if (name == TypeName(type)) return type;
  throw std::invalid_argument("no module type " + name);
}

// Answers every message box that opens while it lives and keeps what it
// said: OK where that is the one button; a question by the button whose text
// is `answer`, or by Escape when there is none. A file dialog is answered
// with the name `typed`, where one is given.
struct MessageBoxCatcher {
  QStringList texts, captions;
  QList<QMessageBox::Icon> icons;
  QTimer timer;
  explicit MessageBoxCatcher(const QString& answer = {}, const std::string& typed = {}) {
    QObject::connect(&timer, &QTimer::timeout, [this, answer, typed] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A file dialog gets `typed` in its name field, as a user types it, the folder first.
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible() && !typed.empty()) {
          const QFileInfo file(QFile::decodeName(typed.c_str()));
          dialog->setDirectory(file.absolutePath());
          dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file.fileName());
          QMetaObject::invokeMethod(dialog, "accept");
        }
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible() || box->property("answered").toBool()) continue;
        box->setProperty("answered", true);
        texts += box->text();
        captions += box->windowTitle();
        icons += box->icon();
        QAbstractButton* chosen = box->button(QMessageBox::Ok);
        for (QAbstractButton* button : box->buttons())
          if (button->text() == answer) chosen = button;
        if (chosen) chosen->click();
        else QTest::keyClick(box, Qt::Key_Escape);
      }
    });
    timer.start(5);
  }
};

// The texts of the message boxes that start-up showed.
inline QStringList startUpBoxes;

// Started once per process (without a sound device).
inline MainWindow& Editor() {
  static MainWindow* main = [] {
    static int argc = 1;
    static char name[] = "varnotek-test", *argv[] = {name, nullptr};
    InitWindowSystem(argc, argv);
    MessageBoxCatcher catcher;
    MainWindow* started = StartEditor();
    startUpBoxes = catcher.texts;
    (void)QTest::qWaitForWindowExposed(Surface(*started)->window());
    return started;
  }();
  return *main;
}

inline void PutCursor(MainWindow& main, QPoint cell) {
  PatchArea& area = *main.area;
  while ((area.CursorX() > cell.x() && area.CursorLeft()) || (area.CursorX() < cell.x() && area.CursorRight())) {}
  while ((area.CursorY() > cell.y() && area.CursorUp()) || (area.CursorY() < cell.y() && area.CursorDown())) {}
  main.RefreshControlPanel();
}

// A patch to start from, on an empty patch marked unchanged (so the scene is
// a change), the panel refreshed and the focus on the window. Its fields:
// modules="OSC:0:0 OUT:10:0" placed through the patch model; wires between
// modules of row 0, "fromColumn:output:toColumn:input,..."; the mode of the
// module at (0, 0); the cell whose output 0 becomes the wire source; and
// where the cursor ends.
inline MainWindow& FreshEditor(const TableRow& scene = {}) {
  MainWindow& main = Editor();
  main.area->Clear();
  main.area->MarkUnchanged();
  std::string modules = Field(scene, "modules"), type;
  std::replace(modules.begin(), modules.end(), ':', ' ');
  std::istringstream fields(modules);
  for (int32_t column, row; fields >> type >> column >> row;) main.area->SetModuleAt(column, row, TypeNamed(type));
  const std::vector<int64_t> wires = scene.Ints("wires");
  for (size_t i = 0; i + 3 < wires.size(); i += 4) {
    PutCursor(main, QPoint(wires[i], 0));
    main.area->BeginConnection(wires[i + 1]);
    PutCursor(main, QPoint(wires[i + 2], 0));
    main.area->CompleteConnection(wires[i + 3]);
  }
  PutCursor(main, {0, 0});
  if (scene.Has("mode")) main.area->SetSelectedMode(scene.Int("mode"));
  if (scene.Has("source")) PutCursor(main, Point(scene, "source"));
  if (scene.Has("source")) main.area->BeginConnection(0);
  PutCursor(main, Point(scene, "cursor"));
  main.FocusBack();
  QApplication::processEvents();
  return main;
}
inline MainWindow& FreshEditor(const std::string& modules) { return FreshEditor({{{"modules", modules}}}); }

// A command by name: a module type's (OSC), a type's number after "Module",
// or one of the names below, with the number of the control after it (Input2).
inline uint32_t CommandNamed(const std::string& name) {
  const size_t digits = std::min(name.find_first_of("0123456789"), name.size());
  const std::map<std::string, int32_t> first = {
      {"New", kCommandNew},      {"Open", kCommandOpen},     {"Save", kCommandSave},        {"SaveAs", kCommandSaveAs},
      {"Exit", kCommandExit},    {"Delete", kCommandDelete}, {"EditShow", kEditShowId},     {"Input", kFirstInputId},
      {"X", kFirstDisconnectId}, {"Output", kFirstOutputId}, {"Module", kModuleCommandBase}};
  const auto found = first.find(name.substr(0, digits));
  return found != first.end() ? found->second + std::atoi(name.c_str() + digits) : ModuleCommand(TypeNamed(name));
}

// The menu item (not a submenu) that sends command `id`, if there is one.
inline QAction* MenuItem(MainWindow& main, int32_t id) {
  for (QAction* action : Surface(main)->window()->findChildren<QAction*>())
    if (action->property("varnotekCommand").toInt() == id && action->menu() == nullptr) return action;
  return nullptr;
}

// WM_COMMAND, as a button or menu item sends it.
inline void Command(MainWindow& main, uint32_t id) { SendWindowMessage(main.window, kWmCommand, id, 0); }

inline void Click(QWidget* widget, QPoint at = QPoint(), Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(widget, button, {}, at);
}

// What the shell did during an action, as a table says it: "kept" for each
// repaint that keeps the background, "cleared" for each that clears it,
// "refreshed" when it refreshed the panel, joined by '+'; "none".
template <typename Action>
std::string Observe(const Action& action) {
  QApplication::processEvents();
  const QtWindowActivity before = QtActivity();
  action();
  QApplication::processEvents();
  const QtWindowActivity& after = QtActivity();
  const int32_t cleared = after.erasingInvalidations - before.erasingInvalidations;
  QStringList said;
  for (int32_t i = cleared; i < after.invalidations - before.invalidations; ++i) said += "kept";
  for (int32_t i = 0; i < cleared; ++i) said += "cleared";
  // A refresh sets 17 texts (captions, value labels, Output buttons); a scroll sets one.
  if (after.textsSet - before.textsSet >= 17) said += "refreshed";
  return said.isEmpty() ? "none" : said.join('+').toStdString();
}
