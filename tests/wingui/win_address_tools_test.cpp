// The address tools of plcburn-gui.exe under wine, driven by real keys and clicks (see
// win_window_fixture.h): the converter's edits on the main window and the expansion module query window.
// What the controls must show comes from the address tools' models, the ones the Linux window binds,
// given the same input as the window: every text an edit held on the way, since each key changes it.
// A few literal texts pin the models' results as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "addrtools/address_converter.h"
#include "addrtools/expansion_query.h"
#include "addrtools/messages.h"
#include "addrtools/module_kinds.h"
#include "dialogs/control_table.h"
#include "dialogs/query_control_table.h"
#include "win_window_fixture.h"

namespace wingui {
namespace {

namespace ctl = dialogs::ctl;
namespace query = dialogs::query;

// Keys into the focused edit: the whole text replaced by `text` (selected with End and Shift+Home, then
// typed, or BackSpace for
// none), or one BackSpace at its end. Returns every text the edit held on the way.
std::vector<std::string> typeOver(const std::string& before, const std::string& text) {
    std::vector<std::string> held;
    wpgtest::xdotool({"key", "--delay", "50", "End", "shift+Home"});
    if (text.empty()) {
        wpgtest::xdotool({"key", "--delay", "50", "BackSpace"});
        if (!before.empty()) held.emplace_back();
        return held;
    }
    wpgtest::xdotool({"type", "--delay", "30", text});
    for (std::size_t n = 1; n <= text.size(); ++n) held.push_back(text.substr(0, n));
    return held;
}

// ---------------------------------------------------------------------------------------------------
// The converter

class ConverterTest : public WinWindowTest {
protected:
    // One step of the user: a text typed over an edit's, or (typed null) one BackSpace at its end.
    struct Step {
        int edit;
        const char* typed;
        // Literal pins of the result, for the model named; null where the model's result alone decides.
        int pinnedModel = -1;
        const char* output = nullptr;
        const char* explanation = nullptr;
    };

    std::string& held(int edit) { return edit == ctl::kMitsubishiInput ? mitsubishi : modbus; }

    void take(const Step& step) {
        clickControl(step.edit);
        lookUntil([&](const Screen& s) { return s.main() != nullptr && s.main()->focus == step.edit; },
                  "the edit " + std::to_string(step.edit) + " focused");
        std::string& text = held(step.edit);
        std::vector<std::string> texts;
        if (step.typed != nullptr) {
            texts = typeOver(text, step.typed);
        } else if (!text.empty()) {
            key("End");
            key("BackSpace");
            texts.push_back(text.substr(0, text.size() - 1));
        }
        for (const std::string& t : texts) {
            if (step.edit == ctl::kMitsubishiInput)
                expected.ConvertMitsubishiToModbus(t);
            else
                expected.ConvertModbusToMitsubishi(t);
            text = t;
        }
    }

    // The converter's controls as the model has them; the main window's state is kept.
    bool showsTheModel(const Window& w) const {
        return w.text(ctl::kMitsubishiInput) == mitsubishi && w.text(ctl::kModbusInput) == modbus &&
               w.text(ctl::kConverterTitle) == expected.title() &&
               w.text(ctl::kModbusFromMitsubishi) == expected.fromMitsubishi().shown.output &&
               w.text(ctl::kMitsubishiExplanation) == expected.fromMitsubishi().shown.explanation &&
               w.text(ctl::kMitsubishiFromModbus) == expected.fromModbus().shown.output &&
               w.text(ctl::kModbusExplanation) == expected.fromModbus().shown.explanation;
    }
    void expectTheModel(const std::string& what) {
        const Screen screen =
            lookUntil([&](const Screen& s) { return s.main() != nullptr && showsTheModel(*s.main()); }, what);
        if (screen.main() == nullptr) return;
        mainWindow = *screen.main();
        EXPECT_EQ(mainWindow.text(ctl::kMitsubishiInput), mitsubishi);
        EXPECT_EQ(mainWindow.text(ctl::kModbusInput), modbus);
        EXPECT_EQ(mainWindow.text(ctl::kConverterTitle), expected.title());
        EXPECT_EQ(mainWindow.text(ctl::kModbusFromMitsubishi), expected.fromMitsubishi().shown.output);
        EXPECT_EQ(mainWindow.text(ctl::kMitsubishiExplanation), expected.fromMitsubishi().shown.explanation);
        EXPECT_EQ(mainWindow.text(ctl::kMitsubishiFromModbus), expected.fromModbus().shown.output);
        EXPECT_EQ(mainWindow.text(ctl::kModbusExplanation), expected.fromModbus().shown.explanation);
    }

    addrtools::AddressConverter expected;
    std::string mitsubishi, modbus;  // what the input edits hold
};

// The model is the user's to choose (the settings name none the window has), so both are chosen with
// clicks on the model list in one run; for each, a table of steps in both directions: valid addresses
// of each kind, invalid ones, R (which keeps the fields), empty edits and BackSpace. Both directions
// and the title show what the converter model gives for the same texts; the model's change converts
// both inputs again without a key.
TEST_F(ConverterTest, TypedAddressesShowTheLinuxResults) {
    constexpr int kM = ctl::kMitsubishiInput;
    constexpr int kB = ctl::kModbusInput;
    const Step steps[] = {
        {kM, "d8000", 0, "W8000", "内部地址：'D8000'"},
        {kM, "D8000", 1, "W3840", "内部地址：'D3840'"},
        {kB, "W3729", 1, "C200高位/D3729", "内部地址：'D3729'"},
        {kM, "TB0", 1, "B512", "'D32'的第'0'位(寄存器:T/ 位:TB)"},
        {kB, "B255", 1, "X377", "内部地址：'D15'的第'15'位"},
        {kM, "X378", 0, "数值溢出", ""},
        {kB, "B10240", 0, "数值溢出", "内部地址：'D640'的第'0'位"},
        {kM, "C200"},
        {kM, "M8191"},
        {kM, "R5"},  // R has no conversion: the fields keep what M8191 gave, on each key
        {kM, "Q5", 0, "", "数值错误"},
        {kB, "K5"},
        {kM, "Y170"},
        {kM, nullptr},  // Y17
        {kB, "W40960"},
        {kB, nullptr},  // W4096
        {kM, ""},
        {kB, ""},
        {kB, "w100"},
    };
    writeSettings("[sysset]\r\nplc_model=9\r\n");
    ASSERT_NO_FATAL_FAILURE(startGui());
    waitForMain();
    waitForMainInFront();
    ASSERT_TRUE(mainWindow.control(ctl::kModelList)->enabled) << "the model is the user's to choose";
    expected.OnModelChanged(mainWindow.control(ctl::kModelList)->selection);
    // Before a model is chosen the converter works in the profile it starts with.
    ASSERT_NO_FATAL_FAILURE(take({kM, "D100"}));
    expectTheModel("D100 without a model");
    const char* const titles[] = {"<-- 通讯协议地址互换(D-8192模式 -->", "<-- 通讯协议地址互换(D-4096模式 -->"};
    for (const int model : {0, 1}) {
        SCOPED_TRACE("model " + std::to_string(model));
        ASSERT_NO_FATAL_FAILURE(chooseFromList(ctl::kModelList, model));
        expected.OnModelChanged(model);
        expectTheModel("the model chosen");
        EXPECT_EQ(mainWindow.control(ctl::kModelList)->selection, model);
        EXPECT_EQ(mainWindow.text(ctl::kConverterTitle), titles[model]);
        for (const Step& step : steps) {
            const std::string what = (step.edit == kM ? "M " : "B ") + std::string(step.typed ? step.typed : "BackSpace");
            SCOPED_TRACE(what);
            ASSERT_NO_FATAL_FAILURE(take(step));
            expectTheModel(what);
            if (step.pinnedModel != model) continue;
            const bool fromMitsubishi = step.edit == kM;
            EXPECT_EQ(mainWindow.text(fromMitsubishi ? ctl::kModbusFromMitsubishi : ctl::kMitsubishiFromModbus),
                      step.output);
            EXPECT_EQ(mainWindow.text(fromMitsubishi ? ctl::kMitsubishiExplanation : ctl::kModbusExplanation),
                      step.explanation);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// The expansion module query window

// Keeps what a model says, as the window's boxes say it.
class SaidMessages : public common::MessageSink {
public:
    std::vector<std::string> said;
    void show(const common::Message& message) override { said.emplace_back(message.text); }
};

const Window* queryIn(const Screen& s) {
    for (const Window& w : s.windows)
        if (w.caption == addrtools::kQueryWindowCaption && w.control(query::kPlcModelListId) != nullptr) return &w;
    return nullptr;
}

int queryWindowsIn(const Screen& s) {
    int n = 0;
    for (const Window& w : s.windows)
        if (w.caption == addrtools::kQueryWindowCaption) ++n;
    return n;
}

// A drop-down list's entries, dropped down: a window of their own.
bool aListIsDropped(const Screen& s) {
    return std::any_of(s.windows.begin(), s.windows.end(), [](const Window& w) { return w.kind == "ComboLBox"; });
}

const query::SlotControlIds& slotIds(int number) {
    return query::kSlotControlIds[static_cast<std::size_t>(number - 1)];
}

// One module as a user adds it to the next free slot: its station and whether its channel box is
// clicked (to 4 channels).
struct Module {
    int station;
    bool fourChannels = false;
};

class QueryWindowTest : public WinWindowTest {
protected:
    // 扩展模块地址查询 clicked: a fresh window opens with its box asking for the model first, over it;
    // Enter closes the box.
    void openQuery() {
        clickControl(ctl::kExpansionButton);
        said.said.clear();
        expected.emplace(said);
        expected->OnWindowShown();
        const std::string first(addrtools::kMsgConfigureFirst);
        ASSERT_EQ(said.said, std::vector<std::string>{first});
        Screen screen = lookUntil(
            [&](const Screen& s) {
                return queryIn(s) != nullptr && s.box() != nullptr && s.box()->text(kBoxTextId) == first &&
                       s.foreground == s.box()->handle;
            },
            "the query window with the box \"" + first + "\" in front");
        ASSERT_NE(queryIn(screen), nullptr);
        ASSERT_NE(screen.box(), nullptr);
        EXPECT_EQ(screen.box()->owner, queryIn(screen)->handle) << "the box belongs to the query window";
        EXPECT_EQ(screen.box()->caption, addrtools::kQueryWindowCaption);
        key("Return");
        screen = lookUntil([](const Screen& s) { return queryIn(s) != nullptr && s.box() == nullptr; },
                           "the box \"" + first + "\" closed");
        // The query window has the keyboard again, not the main window, where Esc would end the program.
        waitForQueryInFront();
    }
    void waitForQueryInFront() {
        const Screen screen = lookUntil(
            [](const Screen& s) { return queryIn(s) != nullptr && s.box() == nullptr && s.foreground == queryIn(s)->handle; },
            "the query window in front");
        if (queryIn(screen) != nullptr) queryWindow = *queryIn(screen);
    }
    const Control& control(int id) {
        const Control* c = queryWindow.control(id);
        EXPECT_NE(c, nullptr) << "no control " << id;
        static const Control none;
        return c != nullptr ? *c : none;
    }

    // The same input for the window, by real keys and clicks, and for the model.
    void chooseModel(int model) {
        ASSERT_NO_FATAL_FAILURE(chooseEntry(control(query::kPlcModelListId), model));
        expected->OnPlcModelChanged(model);
    }
    void chooseStation(int number, int station) {
        const int position = addrtools::stationPosition(station);
        ASSERT_NO_FATAL_FAILURE(chooseEntry(control(slotIds(number).stationList), position));
        expected->OnStationChanged(number - 1, position);
    }
    void clickChannelBox(int number) {
        click(control(slotIds(number).channelBox));
        expected->OnChannelBoxClicked(number - 1, !expected->slot(number - 1).eightChannels);
    }
    void typeName(int number, const std::string& name) {
        const int edit = slotIds(number).moduleAddress;
        click(control(edit));
        lookUntil([&](const Screen& s) { return queryIn(s) != nullptr && queryIn(s)->focus == edit; },
                  "the module address of #" + std::to_string(number) + " focused");
        for (const std::string& text : typeOver(expected->slot(number - 1).moduleAddress, name))
            expected->OnModuleAddressChanged(number - 1, text);
    }

    bool slotShowsTheModel(const Window& w, int number) const {
        const addrtools::QuerySlot& want = expected->slot(number - 1);
        const query::SlotControlIds& ids = slotIds(number);
        const Control* stations = w.control(ids.stationList);
        const Control* name = w.control(ids.moduleAddress);
        const Control* box = w.control(ids.channelBox);
        return stations != nullptr && name != nullptr && box != nullptr && stations->selection == want.station &&
               stations->enabled == want.stationListEnabled && name->text == want.moduleAddress &&
               name->enabled == want.moduleAddressEnabled && w.text(ids.plcAddress) == want.plcAddress &&
               w.text(ids.description) == want.description && (box->check == 1) == want.eightChannels &&
               box->text == addrtools::channelBoxText(want) && box->visible == want.channelBoxVisible;
    }
    bool showsTheModel(const Window& w) const {
        const Control* models = w.control(query::kPlcModelListId);
        if (models == nullptr || models->selection != expected->plcModel() ||
            w.text(query::kExpansionStartId) != expected->expansionStartText())
            return false;
        for (int number = 1; number <= addrtools::kSlotCount; ++number)
            if (!slotShowsTheModel(w, number)) return false;
        return true;
    }
    // Every control of the query window against the model that had the same input.
    void expectTheModel(const std::string& what) {
        const Screen screen =
            lookUntil([&](const Screen& s) { return queryIn(s) != nullptr && showsTheModel(*queryIn(s)); }, what);
        if (queryIn(screen) == nullptr) return;
        queryWindow = *queryIn(screen);
        EXPECT_EQ(control(query::kPlcModelListId).selection, expected->plcModel());
        EXPECT_EQ(queryWindow.text(query::kExpansionStartId), expected->expansionStartText());
        for (int number = 1; number <= addrtools::kSlotCount; ++number) {
            SCOPED_TRACE("slot #" + std::to_string(number));
            const addrtools::QuerySlot& want = expected->slot(number - 1);
            const query::SlotControlIds& ids = slotIds(number);
            EXPECT_EQ(control(ids.stationList).selection, want.station);
            EXPECT_EQ(control(ids.stationList).enabled, want.stationListEnabled);
            EXPECT_EQ(control(ids.moduleAddress).text, want.moduleAddress);
            EXPECT_EQ(control(ids.moduleAddress).enabled, want.moduleAddressEnabled);
            EXPECT_EQ(control(ids.plcAddress).text, want.plcAddress);
            EXPECT_EQ(control(ids.description).text, want.description);
            EXPECT_EQ(control(ids.channelBox).check == 1, want.eightChannels);
            EXPECT_EQ(control(ids.channelBox).text, addrtools::channelBoxText(want));
            EXPECT_EQ(control(ids.channelBox).visible, want.channelBoxVisible);
        }
    }
    // Esc hides the query window; the main window has the keyboard again.
    void escape() {
        key("Escape");
        lookUntil([](const Screen& s) { return queryWindowsIn(s) == 0; }, "the query window hidden");
        EXPECT_FALSE(gui->waitFor(0ms).has_value()) << "Esc closed the main window too";
    }

    SaidMessages said;
    std::optional<addrtools::ExpansionQuery> expected;  // the model of the window last opened
    Window queryWindow;
};

// The button opens the window: its caption, 564 × 527 with its frame as Windows counts it, centred on
// the main window's frame, owned by it. Tab moves from a slot's station list to its module address.
// Esc hides it, and the next click opens a fresh one (a new window, every slot clean), never two.
TEST_F(QueryWindowTest, OpensCentredTakesTabAndEscAndOpensFresh) {
    ASSERT_NO_FATAL_FAILURE(startGui());
    waitForMain();
    ASSERT_NO_FATAL_FAILURE(openQuery());
    EXPECT_EQ(queryWindow.caption, "Velmar扩展模块地址查询");
    EXPECT_EQ(queryWindow.owner, mainWindow.handle);
    EXPECT_EQ(queryWindow.width, 564);
    EXPECT_EQ(queryWindow.height, 527);
    EXPECT_EQ(queryWindow.x, (2 * mainWindow.x + mainWindow.width - 564) / 2);
    EXPECT_EQ(queryWindow.y, (2 * mainWindow.y + mainWindow.height - 527) / 2);
    EXPECT_EQ(control(query::kExpansionStartId).text, "扩展起始地址: [端口输入:X30 / 端口输出:Y20]");
    expectTheModel("the window as it opens");

    ASSERT_NO_FATAL_FAILURE(chooseStation(1, 20));
    expectTheModel("station 20 in #1");
    const int stations = slotIds(1).stationList;
    lookUntil([&](const Screen& s) { return queryIn(s) != nullptr && queryIn(s)->focus == stations; },
              "the station list of #1 focused");
    key("Tab");
    lookUntil([&](const Screen& s) { return queryIn(s) != nullptr && queryIn(s)->focus == slotIds(1).moduleAddress; },
              "Tab: the module address of #1 focused");
    type("W40");
    for (const char* text : {"W", "W4", "W40"}) expected->OnModuleAddressChanged(0, text);
    expectTheModel("W40 typed after Tab");
    EXPECT_EQ(control(slotIds(1).plcAddress).text, "D2008");

    const std::string first = queryWindow.handle;
    ASSERT_NO_FATAL_FAILURE(escape());
    ASSERT_NO_FATAL_FAILURE(openQuery());
    EXPECT_NE(queryWindow.handle, first) << "a fresh window";
    expectTheModel("the fresh window");
    EXPECT_EQ(queryWindowsIn(look()), 1);
    ASSERT_NO_FATAL_FAILURE(escape());
    waitForMainInFront();
    key("Escape");
    const std::optional<int> status = waitForExit();
    ASSERT_TRUE(status.has_value()) << "Esc did not close the idle window after the query window";
    EXPECT_EQ(*status, 0);
}

// A table of inputs: the PLC model, the modules in slots #1, #2, ... (stations chosen with clicks on
// the lists, the wheel bringing far ones into sight; channel boxes clicked) and a module address typed
// into one slot. Every control shows what the query model gives for the same input, and the asked slot
// the literal texts. Each case in a fresh window, the last one hidden with Esc.
TEST_F(QueryWindowTest, TypedAddressesShowTheLinuxResults) {
    struct Case {
        int model;
        std::vector<Module> modules;
        int asked;  // slot number
        const char* name;
        const char* plcAddress;
        const char* description;
    };
    const Case cases[] = {
        {0, {{20, true}}, 1, "W40", "D2004", "温控(4):通道设定值1"},
        {0, {{20}, {21, true}}, 2, "b160", "M2168", "温控(4):报警状态1"},
        {0, {{50}, {60}}, 2, "Y0", "Y30", "IO模块:输出端口0"},
        {0, {{50}}, 1, "aq1", "D8085/D3925", "AD模块:模拟量输出1"},
        {2, {{70}}, 1, "X17", "X27", "IO模块:输入端口17"},
        {1, {{20}, {50}, {70}}, 3, "Q1", "无效数据", "IO模块:无效数据"},
    };
    ASSERT_NO_FATAL_FAILURE(startGui());
    waitForMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("#") + std::to_string(c.asked) + " " + c.name);
        ASSERT_NO_FATAL_FAILURE(openQuery());
        if (c.model != 0) {
            ASSERT_NO_FATAL_FAILURE(chooseModel(c.model));
        }
        for (std::size_t i = 0; i < c.modules.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            ASSERT_NO_FATAL_FAILURE(chooseStation(number, c.modules[i].station));
            // The window takes the clicks in order, so the box is there for the next one.
            if (c.modules[i].fourChannels) clickChannelBox(number);
        }
        ASSERT_NO_FATAL_FAILURE(typeName(c.asked, c.name));
        expectTheModel(std::string("typed ") + c.name);
        EXPECT_EQ(control(slotIds(c.asked).plcAddress).text, c.plcAddress);
        EXPECT_EQ(control(slotIds(c.asked).description).text, c.description);
        EXPECT_EQ(control(slotIds(c.asked).moduleAddress).text, c.name) << "the user's text stays as typed";
        EXPECT_EQ(said.said.size(), 1u) << "no box but the opening one";
        ASSERT_NO_FATAL_FAILURE(escape());
    }
}

// A station already in use in another slot: the box says so over the query window, in front with the
// keyboard, and Enter closes it; the slots are then the model's (the module of #2 packed into #1, #2
// unused again). The window takes clicks again afterwards.
TEST_F(QueryWindowTest, DuplicateStationBoxClosesWithEnter) {
    ASSERT_NO_FATAL_FAILURE(startGui());
    waitForMain();
    ASSERT_NO_FATAL_FAILURE(openQuery());
    ASSERT_NO_FATAL_FAILURE(chooseStation(1, 20));
    ASSERT_NO_FATAL_FAILURE(chooseStation(2, 21));
    ASSERT_NO_FATAL_FAILURE(typeName(2, "W40"));
    expectTheModel("two modules");
    said.said.clear();
    ASSERT_NO_FATAL_FAILURE(chooseStation(1, 21));
    ASSERT_EQ(said.said, std::vector<std::string>{std::string(addrtools::kMsgStationInUse)});
    const Window box = waitForBox(said.said.front());
    EXPECT_EQ(box.owner, queryWindow.handle) << "the box belongs to the query window";
    EXPECT_EQ(box.caption, addrtools::kQueryWindowCaption);
    key("Return");
    waitForNoBox(said.said.front());
    waitForQueryInFront();
    expectTheModel("after the duplicate");
    EXPECT_EQ(control(slotIds(1).stationList).text, "21号站");
    EXPECT_EQ(control(slotIds(2).stationList).text, "未使用");

    ASSERT_NO_FATAL_FAILURE(chooseStation(2, 60));
    expectTheModel("station 60 in #2");
    ASSERT_NO_FATAL_FAILURE(escape());
}

// A station list acts on the user's choice, not on the keys on the way to it. With 20号站 in #1, each
// way below opens the next free slot's list with a click or Alt+Down (nothing chosen yet) and moves
// through it with digits or arrows past the taken stations, which say nothing while it is open; Enter
// chooses, Esc leaves the list as it was. A closed list takes each arrow key as a choice, as Windows'
// lists and the Qt window's do: Down from 未使用 chooses 20号站, taken, and the box says so.
TEST_F(QueryWindowTest, AStationListActsOnTheChoiceNotOnTheWayToIt) {
    struct Way {
        const char* what;
        int number;                     // the slot
        const char* open;               // the key that drops the list down; null for a click, "" for none
        std::vector<std::string> keys;  // on the way, the last one reaching `shown`
        std::vector<int> passing;       // the stations shown on the way, one a key
        const char* close;              // the key that closes the list; null for none
        int chosen;                     // the station the query takes; 0 for none
        bool taken;                     // the box says the station is in use
    };
    const Way ways[] = {
        {"digits toward 21号站, Enter", 2, nullptr, {"2", "2"}, {20, 21}, "Return", 21, false},
        {"arrows toward 22号站, Enter", 3, nullptr, {"Down", "Down", "Down"}, {20, 21, 22}, "Return", 22, false},
        {"a digit, Esc", 4, nullptr, {"2"}, {20}, "Escape", 0, false},
        {"an arrow on the closed list", 4, "", {"Down"}, {}, nullptr, 20, true},
        {"Alt+Down, digits toward 23号站, Enter", 4, "alt+Down", {"2", "2", "2", "2"}, {20, 21, 22, 23}, "Return",
         23, false},
    };
    ASSERT_NO_FATAL_FAILURE(startGui());
    waitForMain();
    ASSERT_NO_FATAL_FAILURE(openQuery());
    ASSERT_NO_FATAL_FAILURE(chooseStation(1, 20));
    expectTheModel("station 20 in #1");
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const int list = slotIds(way.number).stationList;
        const int before = expected->slot(way.number - 1).station;
        said.said.clear();
        if (way.open == nullptr) {
            click(control(list));
        } else if (*way.open != '\0') {
            key(way.open);
        }
        const bool opens = way.close != nullptr;
        lookUntil(
            [&](const Screen& s) {
                return queryIn(s) != nullptr && queryIn(s)->focus == list && aListIsDropped(s) == opens;
            },
            opens ? "the list dropped down" : "the list focused");
        ASSERT_FALSE(HasFailure());
        for (std::size_t k = 0; k < way.passing.size(); ++k) {
            key(way.keys[k]);
            const int shown = addrtools::stationPosition(way.passing[k]);
            lookUntil(
                [&](const Screen& s) {
                    const Window* q = queryIn(s);
                    return q != nullptr && s.box() == nullptr && aListIsDropped(s) &&
                           q->control(list) != nullptr && q->control(list)->selection == shown;
                },
                "the open list at " + std::to_string(way.passing[k]) + "号站, no box");
            ASSERT_FALSE(HasFailure());
        }
        if (opens) {
            key(way.close);
            lookUntil([](const Screen& s) { return !aListIsDropped(s); }, "the list closed");
        } else {
            for (const std::string& k : way.keys) key(k);
        }
        if (way.chosen != 0) expected->OnStationChanged(way.number - 1, addrtools::stationPosition(way.chosen));
        if (way.taken) {
            ASSERT_EQ(said.said, std::vector<std::string>{std::string(addrtools::kMsgStationInUse)});
            waitForBox(said.said.front());
            key("Return");
            waitForNoBox(said.said.front());
        } else {
            EXPECT_TRUE(said.said.empty());
        }
        waitForQueryInFront();
        expectTheModel(way.what);
        if (way.chosen == 0) {
            EXPECT_EQ(control(list).selection, before) << "the list as it was";
        }
    }
    EXPECT_EQ(look().box(), nullptr);
    ASSERT_NO_FATAL_FAILURE(escape());
}

}  // namespace
}  // namespace wingui
