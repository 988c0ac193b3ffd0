// The main window driven by real Qt input: keys, characters, clicks on the
// grid, panel buttons, menu items and commands in one table, each row with
// the repaint and refresh it must cause; the control panel (start-up state,
// enabling rules, mode selector); and the painted patch area and mode
// selector, checked by pixels at known client coordinates (never text
// pixels, which depend on the fonts).
#include <QMenu>

#include "GuiTestSupport.h"

namespace {

using namespace ModuleTypeId;

// The menu item (not a submenu) that sends command `id`, if there is one.
QAction* MenuItem(MainWindow& main, int32_t id) {
  for (QAction* action : Surface(main)->window()->findChildren<QAction*>())
    if (action->property("varnotekCommand").toInt() == id && action->menu() == nullptr) return action;
  return nullptr;
}

// How an input reaches the window: a key with its text (`b`, 0 for none),
// delivered where the keyboard focus is, as a user's key would be; a click
// of that mouse button at (a, b); a click on the panel button with id a; the
// menu item with id a chosen; or command a sent as a message.
enum Kind { Key, RepeatedKey, LeftClick, RightClick, Button, Menu, Message };
struct Input {
  Kind kind;
  int32_t a, b = 0;
};

void Send(MainWindow& main, const Input& input) {
  if (input.kind == Key || input.kind == RepeatedKey) {
    const QString text = input.b != 0 ? QString(QChar(input.b)) : QString();
    QWidget* focus = QApplication::focusWidget();  // the release goes where the press went
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, input.a, Qt::NoModifier, text, input.kind == RepeatedKey);
      QApplication::sendEvent(focus, &event);
    }
  }
  if (input.kind == LeftClick) Click(Surface(main), {input.a, input.b});
  if (input.kind == RightClick) Click(Surface(main), {input.a, input.b}, Qt::RightButton);
  if (input.kind == Message) Command(main, input.a);
  if (input.kind == Menu) MenuItem(main, input.a)->trigger();
  if (input.kind != Button) return;
  // On Win32 a clicked button keeps the keyboard focus until the shell takes
  // it back; Qt's controls never take it, so it is put there.
  auto* button = ControlWithId<QAbstractButton>(main.window, input.a);
  button->setFocus();
  Click(button);
  // The offscreen platform activates every window it shows, later, where a
  // window manager leaves the focus with the main window; the focus is given
  // back once more after that, as the shell gave it.
  QApplication::processEvents();
  if (input.a == kEditShowId) main.FocusBack();
}

// The patch area after an input, besides the cursor: the type there, the
// wire source's output, the selected module's wired inputs, whether it has
// its edit window, and the texts of the message boxes shown.
struct PatchState {
  QString type = "xxx";
  int32_t source = 0;
  QList<int32_t> wired = {};
  bool window = false;
  QStringList boxes = {};
};

// On an OSC at (0, 0) whose output 0 is the wire source and feeds input 0 of
// the OUT at (10, 0), and a SEQ at (10, 10), the cursor at `from`: the
// arrows move the cursor; digits 1..5 choose the wire source's output, 6..9
// and 0 wire an input to it; Enter shows its box every time, whatever is
// selected, and nothing else; other keys do nothing. A left click selects the
// cell under it (x 1 is column 0, x 0 column -1), a right click moves the
// selected module there unless it would reach past the grid. The panel's
// buttons and menu items act on the module at the cursor or on a free cell.
// An input that changes nothing causes nothing.
struct InputRow {
  const char* name;
  QPoint from;
  Input input;
  QPoint to;
  PatchState after;
  Effect effect;
};
constexpr int32_t Cell(int32_t index) { return 16 + 16 * index; }  // a cell's left or top edge
const QString kEnter = "Enter Key pressed", kAskNew = "Save changes to new patch?";
const InputRow kInputRows[] = {
    {"Left", {5, 5}, {Key, Qt::Key_Left}, {4, 5}, {}, kKeptRefreshed},
    {"Up", {5, 5}, {Key, Qt::Key_Up}, {5, 4}, {}, kKeptRefreshed},
    {"Right, repeated", {5, 5}, {RepeatedKey, Qt::Key_Right}, {6, 5}, {}, kKeptRefreshed},
    {"Down", {5, 5}, {Key, Qt::Key_Down}, {5, 6}, {}, kKeptRefreshed},
    {"Left at the left edge", {0, 5}, {Key, Qt::Key_Left}, {0, 5}, {}, kNoEffect},
    {"Up at the top", {5, 0}, {Key, Qt::Key_Up}, {5, 0}, {}, kNoEffect},
    {"Right at the right edge", {39, 5}, {Key, Qt::Key_Right}, {39, 5}, {}, kNoEffect},
    {"Down at the bottom", {5, 23}, {Key, Qt::Key_Down}, {5, 23}, {}, kNoEffect},
    {"Escape", {5, 5}, {Key, Qt::Key_Escape}, {5, 5}, {}, kNoEffect},
    {"a letter", {10, 0}, {Key, Qt::Key_A, 'a'}, {10, 0}, {.type = "OUT", .wired = {0}}, kNoEffect},
    {"Return on a free cell", {5, 5}, {Key, Qt::Key_Return, '\r'}, {5, 5}, {.boxes = {kEnter}}, kNoEffect},
    {"Enter on a module", {0, 0}, {Key, Qt::Key_Enter, '\r'}, {0, 0}, {.type = "OSC", .boxes = {kEnter}}, kNoEffect},
    {"1 chooses output 0", {0, 0}, {Key, Qt::Key_1, '1'}, {0, 0}, {.type = "OSC"}, kClearedRefreshed},
    {"5 chooses output 4", {0, 0}, {Key, Qt::Key_5, '5'}, {0, 0}, {.type = "OSC", .source = 4}, kClearedRefreshed},
    {"2: an output the OSC lacks", {0, 0}, {Key, Qt::Key_2, '2'}, {0, 0}, {.type = "OSC"}, kNoEffect},
    {"6: input 0 again", {10, 0}, {Key, Qt::Key_6, '6'}, {10, 0}, {.type = "OUT", .wired = {0}}, kClearedRefreshed},
    {"9 wires input 3", {10, 0}, {Key, Qt::Key_9, '9'}, {10, 0}, {.type = "OUT", .wired = {0, 3}}, kClearedRefreshed},
    {"0 wires input 4", {10, 0}, {Key, Qt::Key_0, '0'}, {10, 0}, {.type = "OUT", .wired = {0, 4}}, kClearedRefreshed},
    {"a click at x 1: column 0", {10, 10}, {LeftClick, 1, 20}, {0, 0}, {.type = "OSC"}, kKeptRefreshed},
    {"a click at x 0: off the grid", {10, 10}, {LeftClick, 0, 20}, {10, 10}, {.type = "SEQ"}, kNoEffect},
    {"a click on a cell", {10, 10}, {LeftClick, Cell(7), Cell(7) + 15}, {7, 7}, {}, kKeptRefreshed},
    {"a right click moves", {10, 10}, {RightClick, Cell(20) + 15, Cell(5)}, {20, 5}, {.type = "SEQ"}, kCleared},
    {"a right click past the grid", {10, 10}, {RightClick, Cell(37), Cell(5)}, {10, 10}, {.type = "SEQ"}, kNoEffect},
    {"a module button", {5, 5}, {Button, ModuleCommand(kOSC)}, {5, 5}, {.type = "OSC"}, kClearedRefreshed},
    {"Delete", {0, 0}, {Button, kCommandDelete}, {0, 0}, {.source = -1}, kClearedRefreshed},
    {"a module menu item", {5, 5}, {Menu, ModuleCommand(kOUT)}, {5, 5}, {.type = "OUT"}, kClearedRefreshed},
    {"a type with no module", {5, 5}, {Button, ModuleCommand(21)}, {5, 5}, {}, kNoEffect},
    {"Input 2", {10, 0}, {Button, kFirstInputId + 2}, {10, 0}, {.type = "OUT", .wired = {0, 2}}, kClearedRefreshed},
    {"X of input 0", {10, 0}, {Button, kFirstDisconnectId}, {10, 0}, {.type = "OUT"}, kClearedRefreshed},
    {"the last Output", {0, 0}, {Button, kLastOutputId}, {0, 0}, {.type = "OSC", .source = 4}, kCleared},
    {"an Output the OSC lacks", {0, 0}, {Message, kFirstOutputId + 1}, {0, 0}, {.type = "OSC"}, kNoEffect},
    {"Edit / Show", {10, 10}, {Button, kEditShowId}, {10, 10}, {.type = "SEQ", .window = true}, kNoEffect},
    {"New asks first", {0, 0}, {Menu, kCommandNew}, {0, 0}, {.source = -1, .boxes = {kAskNew}}, kClearedRefreshed},
};

// Per module type '+' where its button is offered, '.' where not; the same
// for its Modules menu item, ' ' where a type has none.
void CompareOffers(MainWindow& main, const QString& buttons, const QString& items) {
  QString offeredButtons, offeredItems;
  for (int32_t type = 0; type < kModuleTypeCount; ++type) {
    offeredButtons += Widget(main.moduleButtons[type])->isEnabled() ? '+' : '.';
    const QAction* item = MenuItem(main, ModuleCommand(type));
    offeredItems += item == nullptr ? ' ' : item->isEnabled() ? '+' : '.';
  }
  QCOMPARE(offeredButtons, buttons);
  QCOMPARE(offeredItems, items);
}

// The rest of the panel: per controller bar, Input, X and Output button '+'
// where it is enabled, '.' where not; and the texts it shows.
struct Enabled {
  QString bars, inputs, disconnects, outputs;
  bool editShow = false;
};
struct PanelRow {
  const char* name = "";
  Scene scene = {};
  Enabled enabled = {};
  QStringList captions = {}, values = {}, outputTexts = {};
};

void ComparePanel(MainWindow& main, const PanelRow& expected) {
  const auto enabled = [](const auto& controls) {
    QString shown;
    for (WindowHandle control : controls) shown += Widget(control)->isEnabled() ? '+' : '.';
    return shown;
  };
  const auto texts = [](const auto& controls) {
    QStringList shown;
    for (WindowHandle control : controls) shown += Text(control);
    return shown;
  };
  QCOMPARE(enabled(main.controllerBars), expected.enabled.bars);
  QCOMPARE(enabled(main.inputButtons), expected.enabled.inputs);
  QCOMPARE(enabled(main.disconnectButtons), expected.enabled.disconnects);
  QCOMPARE(enabled(main.outputButtons), expected.enabled.outputs);
  QCOMPARE(Widget(main.editShowButton)->isEnabled(), expected.enabled.editShow);
  QCOMPARE(texts(main.captions), expected.captions);
  QCOMPARE(texts(main.valueLabels), expected.values);
  QCOMPARE(texts(main.outputButtons), expected.outputTexts);
}

// On a module no other module is offered (Delete is), and the panel shows
// the module's controls; controllers 0..2 hold 2047, -32768 and 32767 (a SEQ
// shows its values in -16..15). The ADD's input 0 is wired, which turns its
// row's bar off ("Value 1" has no input caption).
const QStringList kValues = {"  +2047", "  -32768", "  +32767", "  +0", "  +0", "  +0"};
const PanelRow kPanelRows[] = {
    {.name = "SEQ",
     .scene = {.modules = {{0, 0, kSEQ}}},
     .enabled = {.bars = "+.....", .inputs = "...++", .disconnects = ".....", .outputs = "+...+", .editShow = true},
     .captions = {"Sequence Length", "", "", "", "RESTART", "STEP"},
     .values = {"  +0", "  -16", "  +15", "  +0", "  +0", "  +0"},
     .outputTexts = {"OUTPUT", "", "", "", "Res-Out"}},
    {.name = "VCA",
     .scene = {.modules = {{0, 0, kVCA}}},
     .enabled = {.bars = "+.++..", .inputs = "+++..", .disconnects = ".....", .outputs = "+...."},
     .captions = {"Amplitude", "AUDIO", "AM 1", "AM 2", "", ""},
     .values = kValues,
     .outputTexts = {"OUTPUT", "", "", "", ""}},
    {.name = "ADD, input 0 wired",
     .scene = {.modules = {{0, 0, kADD}, {20, 0, kOSC}}, .wires = {{20, 0, 0, 0}}},
     .enabled = {.bars = "..+++.", .inputs = "++++.", .disconnects = "+....", .outputs = "+...."},
     .captions = {"", "Value 1", "Value 2", "Value 3", "Value 4", ""},
     .values = kValues,
     .outputTexts = {"OUTPUT", "", "", "", ""}},
    {.name = "OSC",
     .scene = {.modules = {{0, 0, kOSC}}},
     .enabled = {.bars = "+..++.", .inputs = "+++++", .disconnects = ".....", .outputs = "+...+"},
     .captions = {"Frequency", "FM1", "FM2", "DEPTH", "PW", "SyncIn"},
     .values = {"  +2047", "  -32768", "  +32767", "  +32767", "  +0", "  +0"},
     .outputTexts = {"OUTPUT", "", "", "", "SyncOut"}},
};

// The right column sets a waveform and keeps the range (bit 8); the lower
// L/H row sets the range, the upper one clears it.
struct ModeRow {
  const char* name;
  ModuleType type;
  int32_t from;
  QPoint click;
  int32_t to;
  Effect effect;
};
const ModeRow kModeRows[] = {
    {"waveform 4 keeps the high range", kOSC, 256, {650, 501}, 260, kKept},
    {"H sets the high range", kOSC, 3, {620, 440}, 259, kKept},
    {"the chosen waveform again", kOSC, 259, {647, 455}, 259, kKept},
    {"L clears the high range", kOSC, 259, {616, 416}, 3, kKept},
    {"the last waveform's corner", kOSC, 256, {679, 535}, 261, kKept},
    {"right of the selector", kOSC, 256, {680, 420}, 256, kNoEffect},
    {"below the L/H rows", kOSC, 256, {620, 456}, 256, kNoEffect},
    {"below the last waveform", kOSC, 256, {650, 536}, 256, kNoEffect},
    {"an FLT mode", kFLT, 0, {660, 456}, 2, kKept},
    {"a VCA has no modes", kVCA, 0, {660, 420}, 0, kNoEffect},
};

// An OSC at 0, a VCA at 10 and an OUT at 20 (row 0), wired OSC -> VCA -> OUT
// and OSC output 4 -> OUT input 4, with an ADD at (30, 10) whose output 0 is
// the wire source unless a scene chooses another.
const std::vector<Module> kWired = {{0, 0, kOSC}, {10, 0, kVCA}, {20, 0, kOUT}, {30, 10, kADD}};
const std::vector<Wire> kWires = {{0, 0, 10, 0}, {10, 0, 20, 0}, {0, 4, 20, 4}};
const Scene kEmpty, kEmptyAtCorner{.cursor = {38, 22}};
const Scene kOscSelected{kWired, kWires, QPoint(30, 10)}, kVcaSelected{kWired, kWires, QPoint(30, 10), -1, {10, 0}};
const Scene kOutSelected{kWired, kWires, QPoint(30, 10), -1, {20, 0}},
    kVcaSource{kWired, kWires, QPoint(10, 0), -1, {30, 0}};
// The cursor, on the VCA but not its anchor, highlights nothing.
const Scene kDrmAndVca{.modules = {{0, 5, kDRM}, {10, 5, kVCA}}, .cursor = {11, 6}};
const Scene kOscHighRange{.modules = {{0, 0, kOSC}}, .mode = 256 + 2},
    kOscLowRange{.modules = {{0, 0, kOSC}}, .mode = 5};
const Scene kFltMode1{.modules = {{0, 0, kFLT}}, .mode = 1};

// Colours: white, light grey, dark grey, black, green, red, yellow and dark red.
constexpr uint32_t W = 0xFFFFFF, G = 0xC0C0C0, D = 0x404040, B = 0x000000;
constexpr uint32_t L = 0x80FF40, R = 0xFF4040, Y = 0xFFFF00, M = 0x800000;
struct Probe {
  int32_t x, y;
  uint32_t colour;
};
// darkDots counts the grid's 960 dots that show (-1: not counted). Wires at
// y 23: OSC -> VCA over x 64..174, VCA -> OUT over x 224..334; at y 59: OSC
// output 4 -> OUT input 4, hidden where it crosses the VCA. Bodies are
// probed between their connection boxes, clear of icons and names. The mode
// selector, blank unless an OSC or FLT is selected, shows the chosen
// picture on bright red inside a yellow edge, the others on dark red, each
// 20 pixels high.
struct PaintRow {
  const char* name;
  Scene scene;
  std::vector<Probe> probes;
  int32_t darkDots = -1;
  QRect plain = {};  // shows nothing but the grid's light grey and dots
};
const PaintRow kPaintRows[] = {
    {"empty: the square hides nine dots",
     kEmpty,
     {{16, 16, W}, {63, 63, W}, {64, 40, G}, {40, 64, G}, {655, 399, G}},
     960 - 9},
    {"empty: a dot, the blank selector",
     kEmpty,
     {{17, 65, D}, {18, 66, G}, {616, 416, G}, {660, 500, G}, {679, 535, G}}},
    // Columns 38 and 39 and rows 22 and 23 reach past the grid, below the
    // module buttons and above "Edit / Show".
    {"the square at (38, 22)", kEmptyAtCorner, {{624, 368, W}, {671, 399, W}, {623, 368, G}}, 960 - 4},
    {"VCA selected: wires", kVcaSelected, {{120, 23, L}, {280, 23, R}, {120, 59, B}, {200, 59, W}, {18, 27, G}}},
    {"VCA selected: boxes", kVcaSelected, {{59, 22, L}, {59, 58, G}, {56, 56, B}, {179, 22, W}, {180, 20, B}}},
    {"OSC selected", kOscSelected, {{120, 23, R}, {280, 23, B}, {120, 59, R}, {200, 59, G}, {18, 27, W}, {59, 22, W}}},
    {"OUT selected: wires", kOutSelected, {{120, 23, B}, {280, 23, L}, {120, 59, L}, {219, 22, L}}},
    {"OUT selected: boxes and body", kOutSelected, {{59, 58, L}, {59, 22, G}, {338, 27, W}}},
    {"VCA output 0 the source: wires", kVcaSource, {{120, 23, B}, {280, 23, B}, {120, 59, B}, {219, 22, B}}},
    {"VCA output 0 the source: rest", kVcaSource, {{59, 22, G}, {500, 30, W}}},
    // DRM: a framed body, no boxes, no picture. VCA: input and output 0
    // framed, input 3 and output 1 absent; the square beside it, as the
    // cursor is on the VCA but not its anchor, highlights nothing.
    {"DRM", kDrmAndVca, {{16, 96, B}, {63, 143, B}, {20, 100, G}, {59, 100, G}, {40, 130, G}}},
    {"VCA boxes", kDrmAndVca, {{180, 100, B}, {179, 102, G}, {180, 127, G}, {219, 100, B}, {219, 102, G}}},
    {"VCA beside the square", kDrmAndVca, {{219, 109, G}, {178, 107, G}, {230, 120, W}}},
    // A module's name is written inside its body, whatever the font: the
    // cells left of the VCA's name stay plain.
    {"nothing left of the VCA", kDrmAndVca, {}, -1, {152, 100, 24, 12}},
    {"OSC waveform 2", kOscHighRange, {{648, 416, M}, {648, 436, M}, {648, 456, Y}, {648, 476, M}, {648, 496, M}}},
    {"OSC waveform 2: the rest", kOscHighRange, {{648, 516, M}, {668, 426, G}, {668, 446, G}, {668, 466, G}}},
    {"OSC waveform 2: right edge", kOscHighRange, {{668, 486, G}, {668, 506, G}, {668, 526, G}}},
    {"OSC high range", kOscHighRange, {{616, 416, M}, {616, 436, Y}}},
    {"OSC low range", kOscLowRange, {{616, 416, Y}, {616, 436, M}, {648, 516, Y}}},
    {"FLT mode 1", kFltMode1, {{648, 416, M}, {648, 436, Y}, {648, 456, M}, {648, 476, G}}},
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startUp() {
    MainWindow& main = Editor();
    // No sound device: one box, and the editor goes on.
    QCOMPARE(startUpBoxes, QStringList{"waveOutOpen failed, check WAVE-Output settings"});
    // The program's icons, large and small, on the window.
    const QList<QSize> iconSizes = Surface(main)->window()->windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(32, 32)) && iconSizes.contains(QSize(16, 16)));
    CompareOffers(main, "+++++++.....++++++++++++++++++++++++", "+++++++     +++++   +   +       ++++");
    ComparePanel(main, {.enabled = {"......", ".....", ".....", "....."},
                        .captions = QStringList(kControllerCount),
                        .values = QStringList(kControllerCount, "  +0"),
                        .outputTexts = QStringList(kOutputCount)});
    // The layout, by the first and a later control of each group.
    const std::tuple<const char*, WindowHandle, QRect> layout[] = {
        {"module button 0", main.moduleButtons[0], {656, 8, 40, 32}},
        {"module button 13", main.moduleButtons[13], {696, 40, 40, 32}},
        {"controller bar 1", main.controllerBars[1], {224, 436, 320, 20}},
        {"caption 1", main.captions[1], {112, 436, 112, 20}},
        {"value label 1", main.valueLabels[1], {544, 436, 72, 20}},
        {"Edit / Show", main.editShowButton, {16, 404, 80, 32}},
        {"Input 1", main.inputButtons[1], {16, 456, 64, 20}},
        {"X 1", main.disconnectButtons[1], {80, 456, 16, 20}},
        {"Output 1", main.outputButtons[1], {680, 440, 96, 24}},
    };
    for (const auto& [name, control, at] : layout) QVERIFY2(Widget(control)->geometry() == at, name);
  }

  void input_data() { AddRows(kInputRows); }
  void input() {
    QFETCH(InputRow, row);
    MainWindow& main = FreshEditor(
        {.modules = {{0, 0, kOSC}, {10, 0, kOUT}, {10, 10, kSEQ}}, .wires = {{0, 0, 10, 0}}, .cursor = row.from});
    MessageBoxCatcher catcher("&Discard");
    QCOMPARE(Observe([&] { Send(main, row.input); }), row.effect);
    PatchArea& area = *main.area;
    QList<int32_t> wired;
    for (int32_t k = 0; k < kInputCount; ++k)
      if (area.IsSelectedInputConnected(k) == 1) wired += k;
    QCOMPARE(QPoint(area.CursorX(), area.CursorY()), row.to);
    QCOMPARE(TypeName(area.GetSelectedType()), row.after.type);
    QCOMPARE(area.ConnectSourceOutput(), row.after.source);
    QCOMPARE(wired, row.after.wired);
    QCOMPARE(area.SelectedModule() != nullptr && area.SelectedModule()->editWindow != nullptr, row.after.window);
    QCOMPARE(catcher.texts, row.after.boxes);
    // Whatever was used, the keyboard focus is back on the grid.
    QCOMPARE(QApplication::focusWidget(), Surface(main));
  }

  void enablingRules_data() { AddRows(kPanelRows); }
  void enablingRules() {
    QFETCH(PanelRow, row);
    MainWindow& main = FreshEditor(row.scene);
    main.area->SetSelectedController(0, 2047);
    main.area->SetSelectedController(1, -32768);
    main.area->SetSelectedController(2, 32767);
    main.RefreshControlPanel();
    CompareOffers(main, "+" + QString(kModuleTypeCount - 1, '.'), "+......     .....   .   .       ....");
    ComparePanel(main, row);
  }

  // DLY and FLA stay off with all four delay buffers taken, DRM with its one
  // buffer. Asked anyway (by message), the model's failure shows in a box
  // with its text and icon.
  void takenBuffers() {
    MainWindow& main =
        FreshEditor({.modules = {{3, 10, kDLY}, {6, 10, kFLA}, {9, 10, kDLY}, {12, 10, kFLA}, {15, 10, kDRM}}});
    CompareOffers(main, "+++++++.....+++++.++++++++++++++..++", "+++++++     +++++   +   +       ..++");
    MessageBoxCatcher catcher;
    Command(main, ModuleCommand(kDLY));
    QCOMPARE(
        catcher.texts,
        QStringList{"Internal Varnotek Error: No Delay/Flanger buffers available, SetBlockType assignment failed"});
    QCOMPARE(catcher.captions, QStringList{"Error"});
    QCOMPARE(catcher.icons, QList{QMessageBox::Critical});
    QCOMPARE(main.area->GetSelectedType(), kNoModule);
  }

  // Each row by message, then (where the click counts) by a real click.
  void modeSelector_data() { AddRows(kModeRows); }
  void modeSelector() {
    QFETCH(ModeRow, row);
    MainWindow& main = FreshEditor({.modules = {{0, 0, row.type}}, .mode = row.from});
    const intptr_t at = MakeLong(row.click.x(), row.click.y());
    QCOMPARE(Observe([&] { SendWindowMessage(main.window, kWmLButtonDown, 1, at); }), row.effect);
    QCOMPARE(main.area->GetSelectedMode(), row.to);
    QCOMPARE(main.area->CursorX(), 0);
    if (row.effect == kNoEffect) return;
    main.area->SetSelectedMode(row.from);
    Click(Surface(main), row.click);
    QCOMPARE(main.area->GetSelectedMode(), row.to);
  }

  void painted_data() { AddRows(kPaintRows); }
  void painted() {
    QFETCH(PaintRow, row);
    MainWindow& main = FreshEditor(row.scene);
    const QImage painted = Surface(main)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto colour = [&](int32_t x, int32_t y) { return painted.pixel(x, y) & 0xFFFFFF; };
    int32_t dots = 0;
    for (int32_t i = 0; i < kGridColumns * kGridRows; ++i)
      dots += colour(Cell(i / kGridRows), Cell(i % kGridRows) + 1) == D;
    if (row.darkDots >= 0) QCOMPARE(dots, row.darkDots);
    for (const Probe& p : row.probes) {
      const QString seen = QString::asprintf("(%d, %d) is %06X", p.x, p.y, colour(p.x, p.y));
      QVERIFY2(colour(p.x, p.y) == p.colour, qPrintable(seen));
    }
    for (int32_t x = row.plain.left(); x <= row.plain.right(); ++x)
      for (int32_t y = row.plain.top(); y <= row.plain.bottom(); ++y)
        QVERIFY2(colour(x, y) == G || colour(x, y) == D, qPrintable(QString::asprintf("(%d, %d)", x, y)));
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
