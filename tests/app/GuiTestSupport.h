// What the GUI suites share: the one main window of the test process,
// started as the program starts it, real Qt input, a catcher for modal
// message boxes, what the adapter was asked to repaint and refresh, and
// table rows that QtTest runs one by one under their names.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "patch/CommandIds.h"
#include "platform/qt/QtProbe.h"

inline QWidget* Widget(WindowHandle handle) { return static_cast<QWidget*>(handle); }
inline QWidget* Surface(MainWindow& main) { return Widget(main.window); }  // the client area
inline QString Text(WindowHandle control) { return Widget(control)->property("text").toString(); }
inline intptr_t Handle(WindowHandle control) { return reinterpret_cast<intptr_t>(control); }  // as a message's lParam

// The child control of `window` with that id, of that class.
template <typename Control>
Control* ControlWithId(WindowHandle window, int32_t id) {
  for (Control* control : Widget(window)->findChildren<Control*>())
    if (GetControlId(control) == id) return control;
  return nullptr;
}

// Each row of the table becomes a QtTest data row named by its `name`, so a
// failure says which row; the test takes it with QFETCH(Row, row).
template <typename Row, size_t count>
void AddRows(const Row (&rows)[count]) {
  QTest::addColumn<Row>("row");
  for (const Row& row : rows) QTest::newRow(row.name) << row;
}

// Answers every message box that opens while it lives and keeps what it
// said: OK where that is the one button; a question by the button whose text
// is `answer`, or by Escape when there is none.
struct MessageBoxCatcher {
  QStringList texts, captions;
  QList<QMessageBox::Icon> icons;
  QString answer;
  QTimer timer;
  explicit MessageBoxCatcher(QString answerWith = {}) : answer(std::move(answerWith)) {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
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

// A patch to start from: modules placed through the patch model, wires
// between modules of row 0, the module whose output 0 becomes the wire
// source, the mode of the module at (0, 0) (-1: as placed), and where the
// cursor ends.
struct Module {
  int32_t column, row;
  ModuleType type;
};
struct Wire {
  int32_t fromColumn, output, toColumn, input;
};
struct Scene {
  std::vector<Module> modules = {};
  std::vector<Wire> wires = {};
  std::optional<QPoint> source = {};
  int32_t mode = -1;
  QPoint cursor = {};
};

inline void PutCursor(MainWindow& main, QPoint cell) {
  PatchArea& area = *main.area;
  while ((area.CursorX() > cell.x() && area.CursorLeft()) || (area.CursorX() < cell.x() && area.CursorRight())) {}
  while ((area.CursorY() > cell.y() && area.CursorUp()) || (area.CursorY() < cell.y() && area.CursorDown())) {}
  main.RefreshControlPanel();
}

// The scene on an empty patch marked unchanged (so the scene is a change),
// the panel refreshed and the focus on the window.
inline MainWindow& FreshEditor(const Scene& scene = {}) {
  MainWindow& main = Editor();
  main.area->Clear();
  main.area->MarkUnchanged();
  for (const Module& module : scene.modules) main.area->SetModuleAt(module.column, module.row, module.type);
  for (const Wire& wire : scene.wires) {
    PutCursor(main, {wire.fromColumn, 0});
    main.area->BeginConnection(wire.output);
    PutCursor(main, {wire.toColumn, 0});
    main.area->CompleteConnection(wire.input);
  }
  PutCursor(main, {0, 0});
  if (scene.mode >= 0) main.area->SetSelectedMode(scene.mode);
  if (scene.source) PutCursor(main, *scene.source);
  if (scene.source) main.area->BeginConnection(0);
  PutCursor(main, scene.cursor);
  main.FocusBack();
  QApplication::processEvents();
  return main;
}

// WM_COMMAND, as a button or menu item sends it.
inline void Command(MainWindow& main, uint32_t id) { SendWindowMessage(main.window, kWmCommand, id, 0); }

inline void Click(QWidget* widget, QPoint at = QPoint(), Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(widget, button, {}, at);
}

// Repaints the shell asked for during an action, and whether it refreshed the panel.
struct Effect {
  int32_t kept = 0, cleared = 0;
  bool refreshed = false;
  bool operator==(const Effect&) const = default;
};
inline constexpr Effect kNoEffect{}, kKept{1, 0, false}, kCleared{0, 1, false};
inline constexpr Effect kKeptRefreshed{1, 0, true}, kClearedRefreshed{0, 1, true};
inline char* toString(const Effect& e) {
  return QTest::toString(QString::asprintf("kept %d, cleared %d, refreshed %d", e.kept, e.cleared, e.refreshed));
}
inline Effect Observe(const std::function<void()>& action) {
  QApplication::processEvents();
  const QtWindowActivity before = QtActivity();
  action();
  QApplication::processEvents();
  const QtWindowActivity& after = QtActivity();
  const int32_t cleared = after.erasingInvalidations - before.erasingInvalidations;
  // A refresh sets 17 texts (captions, value labels, Output buttons); a scroll sets one.
  return {after.invalidations - before.invalidations - cleared, cleared, after.textsSet - before.textsSet >= 17};
}
