// The main window driven by real Qt input: keys, characters, clicks on the
// grid, panel buttons, menu items and commands in one table, each row with
// the repaint and refresh it must cause; the control panel (start-up state,
// enabling rules, mode selector); and the painted patch area and mode
// selector, checked by pixels at known client coordinates (never text
// pixels, which depend on the fonts).
#include "GuiTestSupport.h"

namespace {

using namespace ModuleTypeId;

// Sends a row's input (main-window-inputs.txt says how).
void Send(MainWindow& main, const TableRow& row) {
  if (row.Has("key")) {
    const QString name = QString::fromStdString(row.Text("key"));
    const int key = QKeySequence::fromString(name)[0].key();
    if (key == 0 || key == Qt::Key_unknown) throw std::invalid_argument("no key " + row.Text("key"));
    const QString text = name.size() == 1 ? name.toLower() : key == Qt::Key_Return || key == Qt::Key_Enter ? "\r" : "";
    QWidget* focus = QApplication::focusWidget();  // the release goes where the press went
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, key, Qt::NoModifier, text, row.Has("repeat"));
      QApplication::sendEvent(focus, &event);
    }
  }
  if (row.Has("click")) Click(Surface(main), Point(row, "click"));
  if (row.Has("rightclick")) Click(Surface(main), Point(row, "rightclick"), Qt::RightButton);
  if (row.Has("message")) Command(main, CommandNamed(row.Text("message")));
  if (row.Has("menu")) MenuItem(main, CommandNamed(row.Text("menu")))->trigger();
  if (!row.Has("button")) return;
  // On Win32 a clicked button keeps the keyboard focus until the shell takes
  // it back; Qt's controls never take it, so it is put there.
  const uint32_t id = CommandNamed(row.Text("button"));
  auto* button = ControlWithId<QAbstractButton>(main.window, id);
  button->setFocus();
  Click(button);
  // The offscreen platform activates every window it shows, later, where a
  // window manager leaves the focus with the main window; the focus is given
  // back once more after that, as the shell gave it.
  QApplication::processEvents();
  if (id == kEditShowId) main.FocusBack();
}

// The panel and the module offers as main-window-panel.txt describes them.
void ComparePanel(MainWindow& main, const TableRow& expected) {
  // Per control '+' where it is enabled, '.' where not; or its text, '|' between.
  const auto shown = [](const auto& controls, bool texts) {
    QStringList shown;
    for (WindowHandle control : controls) shown += texts ? Text(control) : Widget(control)->isEnabled() ? "+" : ".";
    return shown.join(texts ? "|" : "").toStdString();
  };
  std::string items;
  for (int32_t type = 0; type < kModuleTypeCount; ++type) {
    const QAction* item = MenuItem(main, ModuleCommand(type));
    items += item == nullptr ? ' ' : item->isEnabled() ? '+' : '.';
  }
  QCOMPARE(shown(main.moduleButtons, false), expected.Text("buttons"));
  QCOMPARE(items, expected.Text("items"));
  QCOMPARE(shown(main.controllerBars, false), expected.Text("bars"));
  QCOMPARE(shown(main.inputButtons, false), expected.Text("inputs"));
  QCOMPARE(shown(main.disconnectButtons, false), expected.Text("disconnects"));
  QCOMPARE(shown(main.outputButtons, false), expected.Text("outputs"));
  QCOMPARE(Widget(main.editShowButton)->isEnabled(), expected.Has("editshow"));
  QCOMPARE(shown(main.captions, true), expected.Text("captions"));
  QCOMPARE(shown(main.valueLabels, true), expected.Text("values"));
  QCOMPARE(shown(main.outputButtons, true), expected.Text("outputnames"));
}

// The colours the table names.
const std::map<char, uint32_t> kColours = {{'W', 0xFFFFFF}, {'G', 0xC0C0C0}, {'D', 0x404040}, {'B', 0x000000},
                                           {'L', 0x80FF40}, {'R', 0xFF4040}, {'Y', 0xFFFF00}, {'M', 0x800000}};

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
    ComparePanel(main, ReadTable(VARNOTEK_APP_TABLES "/main-window-panel.txt").at(0));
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
        {"Output 1", main.outputButtons[1], {680, 440, 96, 24}}};
    for (const auto& [name, control, at] : layout) QVERIFY2(Widget(control)->geometry() == at, name);
  }

  void input_data() { AddRows("main-window-inputs.txt"); }
  void input() {
    QFETCH(TableRow, row);
    row.fields.insert({{"modules", "OSC:0:0 OUT:10:0 SEQ:10:10"}, {"wires", "0:0:10:0"}});
    MainWindow& main = FreshEditor(row);
    MessageBoxCatcher catcher("&Discard");
    QCOMPARE(Observe([&] { Send(main, row); }), row.Text("effect"));
    PatchArea& area = *main.area;
    std::vector<int64_t> wired;
    for (int32_t k = 0; k < kInputCount; ++k)
      if (area.IsSelectedInputConnected(k) == 1) wired.push_back(k);
    QCOMPARE(QPoint(area.CursorX(), area.CursorY()), Point(row, row.Has("to") ? "to" : "cursor"));
    QCOMPARE(std::string(TypeName(area.GetSelectedType())), Field(row, "type", "xxx"));
    QCOMPARE(area.ConnectSourceOutput(), row.Int("output", 0));
    QCOMPARE(wired, row.Ints("wired"));
    QCOMPARE(area.SelectedModule() != nullptr && area.SelectedModule()->editWindow != nullptr, row.Has("window"));
    QCOMPARE(catcher.texts.join('|').toStdString(), Field(row, "boxes"));
    // Whatever was used, the keyboard focus is back on the grid.
    QCOMPARE(QApplication::focusWidget(), Surface(main));
  }

  void enablingRules_data() { AddRows("main-window-panel.txt"); }
  void enablingRules() {
    QFETCH(TableRow, row);
    MainWindow& main = FreshEditor(row);
    for (const auto& [controller, value] : {std::pair{0, 2047}, {1, -32768}, {2, 32767}})
      main.area->SetSelectedController(controller, value);
    main.RefreshControlPanel();
    ComparePanel(main, row);
  }

  // With all four delay buffers taken a DLY is not offered (see the panel
  // rows); asked anyway (by message), the model's failure shows in a box with
  // its text and icon.
  void takenBuffers() {
    MainWindow& main = FreshEditor("DLY:3:10 FLA:6:10 DLY:9:10 FLA:12:10 DRM:15:10");
    MessageBoxCatcher catcher;
    Command(main, ModuleCommand(kDLY));
    QCOMPARE(
        catcher.texts,
        QStringList{"Internal Varnotek Error: No Delay/Flanger buffers available, SetBlockType assignment failed"});
    QCOMPARE(catcher.captions, QStringList{"Error"});
    QCOMPARE(catcher.icons, QList{QMessageBox::Critical});
    QCOMPARE(main.area->GetSelectedType(), kNoModule);
  }

  // Help > About names the version that CMake's project() gives the build.
  void aboutNamesTheVersion() {
    MainWindow& main = FreshEditor("");
    MessageBoxCatcher catcher;
    Command(main, kCommandAbout);
    QCOMPARE(catcher.captions, QStringList{"About Varnotek"});
    QVERIFY2(catcher.texts.value(0).startsWith("Varnotek " VARNOTEK_VERSION ", "), qPrintable(catcher.texts.value(0)));
  }

  // Each row by message, then (where the click counts) by a real click.
  void modeSelector_data() { AddRows("main-window-modes.txt"); }
  void modeSelector() {
    QFETCH(TableRow, row);
    MainWindow& main = FreshEditor(row);
    const QPoint click = Point(row, "click");
    int32_t result = -1;
    const auto send = [&] {
      result = SendWindowMessage(main.window, kWmLButtonDown, 1, MakeLong(click.x(), click.y()));
    };
    QCOMPARE(Observe(send), row.Text("effect"));
    QCOMPARE(result, 0);  // handled, as Windows wants it told
    QCOMPARE(main.area->GetSelectedMode(), row.Int("to"));
    QCOMPARE(main.area->CursorX(), 0);
    if (row.Text("effect") == "none") return;
    main.area->SetSelectedMode(row.Int("mode"));
    Click(Surface(main), click);
    QCOMPARE(main.area->GetSelectedMode(), row.Int("to"));
  }

  void painted_data() { AddRows("main-window-paint.txt"); }
  void painted() {
    QFETCH(TableRow, row);
    MainWindow& main = FreshEditor(row);
    const QImage painted = Surface(main)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto colour = [&](int32_t x, int32_t y) { return painted.pixel(x, y) & 0xFFFFFF; };
    int32_t dots = 0;
    for (int32_t i = 0; i < kGridColumns * kGridRows; ++i)
      dots += colour(16 + 16 * (i / kGridRows), 17 + 16 * (i % kGridRows)) == kColours.at('D');
    if (row.Has("dots")) QCOMPARE(dots, row.Int("dots"));
    std::istringstream probes(Field(row, "probes"));
    for (std::string probe; probes >> probe;) {
      int32_t x = 0, y = 0;
      char name = '?';
      std::sscanf(probe.c_str(), "%d,%d,%c", &x, &y, &name);
      QVERIFY2(colour(x, y) == kColours.at(name),
               qPrintable(QString::asprintf("(%d, %d) is %06X", x, y, colour(x, y))));
    }
    const std::vector<int64_t> plain = row.Ints("plain");
    for (int32_t x = 0; x < (plain.empty() ? 0 : plain[2]); ++x)
      for (int32_t y = 0; y < plain[3]; ++y)
        QVERIFY(colour(plain[0] + x, plain[1] + y) == kColours.at('G') ||
                colour(plain[0] + x, plain[1] + y) == kColours.at('D'));
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
