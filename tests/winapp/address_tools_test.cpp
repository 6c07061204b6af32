// The address tools in the Win32 window under wine, driven by the notifications a user's input makes:
// the converter's edits on the main window, and the expansion module query window that its button
// opens. The expected texts come from the address tools' models themselves, run with the same input,
// plus a few literal ones that pin the texts; the rules are the address tools' own tests.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addrtools/address_conversion.h"
#include "addrtools/address_map.h"
#include "addrtools/expansion_query.h"
#include "addrtools/messages.h"
#include "dialogs/control_table.h"
#include "dialogs/query_control_table.h"
#include "host/win32/text.h"
#include "session/settings_store.h"
#include "support/temp_dir.h"
#include "box_reader.h"
#include "winapp/dialog_fonts.h"
#include "winapp/get_exp_addr.h"
#include "winapp/main_window.h"
#include "winapp/window_text.h"

namespace {

namespace ctl = dialogs::ctl;
namespace query = dialogs::query;
using winapptest::Box;
using winapptest::BoxReader;

class AddressToolsTest : public ::testing::Test {
protected:
    void start(const std::string& settings = {}) {
        if (!settings.empty()) writeSettings(settings);
        window = std::make_unique<winapp::MainWindow>(store, std::string());
        ASSERT_NE(window->create(GetModuleHandleW(nullptr)), nullptr) << "error " << GetLastError();
        pump();
    }
    void writeSettings(const std::string& text) const {
        HANDLE file = CreateFileW(host::win32::widen(dir.path().string() + "/plc_sys.ini").c_str(), GENERIC_WRITE, 0,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }
    // The main window's modal loop as DialogBox runs it: IsDialogMessage for the main window first.
    void pump() const {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (IsDialogMessageW(window->window(), &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    HWND item(int id) const { return GetDlgItem(window->window(), id); }
    std::string text(int id) const { return winapp::windowText(item(id)); }
    // The user types into an edit: its text changes, and the dialog hears of it.
    static void type(HWND dialog, int id, const std::string& text) {
        SetDlgItemTextW(dialog, id, host::win32::widen(text).c_str());
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static void choose(HWND dialog, int id, int entry) {
        SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    wpgtest::TempDir dir;
    session::SettingsFile store{dir.path().string() + "/", "plc_sys", session::SettingsFile::Access::ReadWrite};
    std::unique_ptr<winapp::MainWindow> window;
    BoxReader boxes;
};

// ---- The converter ----

const addrtools::AddressMapProfile& profileOf(int model) { return *addrtools::profileForModel(model); }

// A table of inputs for both directions in both models: each direction's edit and label show what the
// converter's rules give, and typing in one direction leaves the other as it was.
TEST_F(AddressToolsTest, ConverterEditsShowTheModelsResult) {
    const char* const mitsubishiInputs[] = {"D100", "d8000", "D4096", "TB0", "T0",  "C200", "C256", "V1",
                                            "Z8",   "X17",   "x378",  "Y0",  "M8191", "S5", "Q5",   "D",
                                            "",     "D12AB", "中文"};
    const char* const modbusInputs[] = {"W100",  "W3527", "W3729", "W4096", "w8000", "W8192", "B15",
                                        "B255",  "B256",  "B512",  "B10240", "K5",   "B",     "", "W-1"};
    for (const int model : {0, 1}) {
        SCOPED_TRACE("model " + std::to_string(model));
        window.reset();
        ASSERT_NO_FATAL_FAILURE(start("[sysset]\r\nplc_model=" + std::to_string(model) + "\r\n"));
        EXPECT_EQ(text(ctl::kConverterTitle), addrtools::converterTitle(profileOf(model)));
        type(window->window(), ctl::kModbusInput, "B15");
        for (const char* input : mitsubishiInputs) {
            type(window->window(), ctl::kMitsubishiInput, input);
            const auto expected = addrtools::mitsubishiToModbus(input, profileOf(model));
            ASSERT_TRUE(expected.has_value()) << input;
            EXPECT_EQ(text(ctl::kModbusFromMitsubishi), expected->output) << input;
            EXPECT_EQ(text(ctl::kMitsubishiExplanation), expected->explanation) << input;
            EXPECT_EQ(text(ctl::kMitsubishiFromModbus), "X17") << "the other direction stays, after " << input;
        }
        for (const char* input : modbusInputs) {
            type(window->window(), ctl::kModbusInput, input);
            const addrtools::ConversionTexts expected = addrtools::modbusToMitsubishi(input, profileOf(model));
            EXPECT_EQ(text(ctl::kMitsubishiFromModbus), expected.output) << input;
            EXPECT_EQ(text(ctl::kModbusExplanation), expected.explanation) << input;
        }
    }
}

// The texts themselves, pinned: the title from the model kept in the settings, and a few results of
// each direction.
TEST_F(AddressToolsTest, ConverterShowsTheSystemsTexts) {
    struct Case {
        int model;
        int input;  // the edit typed into; its output edit and label follow from it
        const char* typed;
        const char* output;
        const char* explanation;
    };
    constexpr int kM = ctl::kMitsubishiInput;
    constexpr int kB = ctl::kModbusInput;
    const Case cases[] = {
        {0, kM, "d8000", "W8000", "内部地址：'D8000'"},
        {1, kM, "D8000", "W3840", "内部地址：'D3840'"},
        {1, kM, "TB0", "B512", "'D32'的第'0'位(寄存器:T/ 位:TB)"},
        {0, kM, "X378", "数值溢出", ""},
        {0, kM, "Q5", "", "数值错误"},
        {1, kB, "W3729", "C200高位/D3729", "内部地址：'D3729'"},
        {0, kB, "B10240", "数值溢出", "内部地址：'D640'的第'0'位"},
        {1, kB, "B255", "X377", "内部地址：'D15'的第'15'位"},
    };
    const char* const titles[] = {"<-- 通讯协议地址互换(D-8192模式 -->", "<-- 通讯协议地址互换(D-4096模式 -->"};
    for (const Case& c : cases) {
        window.reset();
        ASSERT_NO_FATAL_FAILURE(start("[sysset]\r\nplc_model=" + std::to_string(c.model) + "\r\n"));
        EXPECT_EQ(text(ctl::kConverterTitle), titles[c.model]);
        type(window->window(), c.input, c.typed);
        const bool fromMitsubishi = c.input == kM;
        EXPECT_EQ(text(fromMitsubishi ? ctl::kModbusFromMitsubishi : ctl::kMitsubishiFromModbus), c.output) << c.typed;
        EXPECT_EQ(text(fromMitsubishi ? ctl::kMitsubishiExplanation : ctl::kModbusExplanation), c.explanation)
            << c.typed;
    }
}

// Choosing the other model converts what both inputs hold at once; R keeps what the fields showed.
TEST_F(AddressToolsTest, ConverterFollowsTheModelListAndKeepsFieldsForR) {
    ASSERT_NO_FATAL_FAILURE(start("[sysset]\r\nplc_model=0\r\n"));
    type(window->window(), ctl::kMitsubishiInput, "D8000");
    type(window->window(), ctl::kModbusInput, "W4096");
    ASSERT_EQ(text(ctl::kModbusFromMitsubishi), "W8000");
    ASSERT_EQ(text(ctl::kMitsubishiFromModbus), "D4096");

    choose(window->window(), ctl::kModelList, 1);
    EXPECT_EQ(text(ctl::kConverterTitle), "<-- 通讯协议地址互换(D-4096模式 -->");
    EXPECT_EQ(text(ctl::kModbusFromMitsubishi), "W3840");
    EXPECT_EQ(text(ctl::kMitsubishiExplanation), "内部地址：'D3840'");
    EXPECT_EQ(text(ctl::kMitsubishiFromModbus), "数值溢出");
    EXPECT_EQ(text(ctl::kModbusExplanation), "");

    type(window->window(), ctl::kMitsubishiInput, "R5");
    EXPECT_EQ(text(ctl::kModbusFromMitsubishi), "W3840");
    EXPECT_EQ(text(ctl::kMitsubishiExplanation), "内部地址：'D3840'");
    EXPECT_TRUE(boxes.take().empty());
}

// ---- The expansion module query window ----

constexpr const char* kQueryCaption = "Velmar扩展模块地址查询";
constexpr const char* kConfigureFirst = "请先配置PLC类型,再配置挂接扩展模块的站号!";

class NoMessages : public common::MessageSink {
public:
    void show(const common::Message&) override {}
};

// One module as a user adds it to the next free slot: its station and its channel box.
struct Module {
    int station;
    bool eightChannels = true;
};

class QueryWindowTest : public AddressToolsTest {
protected:
    // The main window's button, pressed.
    HWND openQuery() {
        if (!window) start();
        const std::size_t before = boxes.count();
        SendMessageW(item(ctl::kExpansionButton), BM_CLICK, 0, 0);
        // The window greets the user with a box a moment after it shows.
        const DWORD deadline = GetTickCount() + 10000;
        while (boxes.count() == before && GetTickCount() < deadline) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            pump();
        }
        expected.emplace(expectedMessages);
        const winapp::CGetExpAddr* opened = window->expansionQuery();
        EXPECT_NE(opened, nullptr);
        queryWindow = opened == nullptr ? nullptr : opened->window();
        return queryWindow;
    }
    HWND control(int id) const { return GetDlgItem(queryWindow, id); }
    static const query::SlotControlIds& slot(int number) {
        return query::kSlotControlIds[static_cast<std::size_t>(number - 1)];
    }
    // The same input for the window and for a model of its own, which says what the window must show.
    void chooseModel(int model) {
        choose(queryWindow, query::kPlcModelListId, model);
        expected->OnPlcModelChanged(model);
    }
    void chooseStation(int number, int station) {
        choose(queryWindow, slot(number).stationList, addrtools::stationPosition(station));
        expected->OnStationChanged(number - 1, addrtools::stationPosition(station));
    }
    void clickChannelBox(int number) {
        SendMessageW(control(slot(number).channelBox), BM_CLICK, 0, 0);
        expected->OnChannelBoxClicked(number - 1, !expected->slot(number - 1).eightChannels);
    }
    void typeName(int number, const char* name) {
        type(queryWindow, slot(number).moduleAddress, name);
        expected->OnModuleAddressChanged(number - 1, name);
    }
    // Every slot's controls against the model that saw the same input.
    void expectSlotsAsTheModel() const {
        for (int number = 1; number <= addrtools::kSlotCount; ++number) {
            SCOPED_TRACE("slot #" + std::to_string(number));
            const addrtools::QuerySlot& want = expected->slot(number - 1);
            const query::SlotControlIds& ids = slot(number);
            EXPECT_EQ(SendMessageW(control(ids.stationList), CB_GETCURSEL, 0, 0), want.station);
            EXPECT_EQ(IsWindowEnabled(control(ids.stationList)) != FALSE, want.stationListEnabled);
            EXPECT_EQ(winapp::windowText(control(ids.moduleAddress)), want.moduleAddress);
            EXPECT_EQ(IsWindowEnabled(control(ids.moduleAddress)) != FALSE, want.moduleAddressEnabled);
            EXPECT_EQ(winapp::windowText(control(ids.plcAddress)), want.plcAddress);
            EXPECT_EQ(winapp::windowText(control(ids.description)), want.description);
            EXPECT_EQ(IsDlgButtonChecked(queryWindow, ids.channelBox) == BST_CHECKED, want.eightChannels);
            EXPECT_EQ(winapp::windowText(control(ids.channelBox)), addrtools::channelBoxText(want));
            EXPECT_EQ(IsWindowVisible(control(ids.channelBox)) != FALSE, want.channelBoxVisible);
        }
        EXPECT_EQ(SendMessageW(control(query::kPlcModelListId), CB_GETCURSEL, 0, 0), expected->plcModel());
        EXPECT_EQ(winapp::windowText(control(query::kExpansionStartId)), expected->expansionStartText());
    }

    HWND queryWindow = nullptr;
    NoMessages expectedMessages;
    std::optional<addrtools::ExpansionQuery> expected;  // the model of the window last opened
};

TEST_F(QueryWindowTest, OpensFromItsTableWithEveryText) {
    ASSERT_NE(openQuery(), nullptr);
    EXPECT_EQ(winapp::windowText(queryWindow), kQueryCaption);
    EXPECT_EQ(boxes.take(), (std::vector<Box>{{queryWindow, kQueryCaption, kConfigureFirst}}))
        << "the opening box, over the query window";
    // The template's font: 8 points of the family the system has for the query window's wish.
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(queryWindow, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(host::win32::narrow(font.lfFaceName), winapp::presentFamily(query::kFont));
    const LONG style = GetWindowLongW(queryWindow, GWL_STYLE);
    EXPECT_TRUE((style & WS_SYSMENU) != 0) << "a close box";
    EXPECT_FALSE((style & WS_THICKFRAME) != 0) << "a fixed frame";
    EXPECT_EQ(GetWindow(queryWindow, GW_OWNER), window->window());

    EXPECT_EQ(winapp::windowText(control(query::kExpansionStartId)), "扩展起始地址: [端口输入:X30 / 端口输出:Y20]");
    EXPECT_EQ(winapp::windowText(control(query::kPlcModelListId)), "VQT300-A");
    EXPECT_EQ(SendMessageW(control(query::kPlcModelListId), CB_GETCOUNT, 0, 0), 3);
    HWND stations = control(slot(16).stationList);
    ASSERT_EQ(SendMessageW(stations, CB_GETCOUNT, 0, 0), addrtools::kStationListSize);
    wchar_t entry[32] = {};
    SendMessageW(stations, CB_GETLBTEXT, 17, reinterpret_cast<LPARAM>(entry));
    EXPECT_EQ(host::win32::narrow(entry), "50号站");
    for (int number = 1; number <= addrtools::kSlotCount; ++number) {
        EXPECT_EQ(winapp::windowText(control(slot(number).description)), "暂无数据") << "#" << number;
        EXPECT_EQ(winapp::windowText(control(slot(number).stationList)), "未使用") << "#" << number;
        EXPECT_TRUE((GetWindowLongW(control(slot(number).plcAddress), GWL_STYLE) & ES_READONLY) != 0);
    }
    expectSlotsAsTheModel();
}

// A second press discards the open window and opens a fresh one, as the Qt window does; each is 564 ×
// 527 pixels, frame included, centred on the main window's frame, and each asks for the model first.
TEST_F(QueryWindowTest, ButtonKeepsOneFreshWindowCentredOnTheMainWindow) {
    ASSERT_NE(openQuery(), nullptr);
    chooseStation(1, 20);
    const HWND first = queryWindow;
    SetWindowPos(window->window(), nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_NE(openQuery(), nullptr);
    EXPECT_FALSE(IsWindow(first)) << "the old window is gone";
    EXPECT_TRUE(IsWindowVisible(queryWindow));
    EXPECT_EQ(winapp::windowText(control(slot(1).stationList)), "未使用") << "a clean window";

    RECT main{};
    RECT opened{};
    GetWindowRect(window->window(), &main);
    GetWindowRect(queryWindow, &opened);
    EXPECT_EQ(opened.left, (main.left + main.right - 564) / 2);
    EXPECT_EQ(opened.top, (main.top + main.bottom - 527) / 2);
    EXPECT_EQ(opened.right - opened.left, 564);
    EXPECT_EQ(opened.bottom - opened.top, 527);
    EXPECT_EQ(boxes.take(), (std::vector<Box>{{first, kQueryCaption, kConfigureFirst},
                                             {queryWindow, kQueryCaption, kConfigureFirst}}));
}

// The register a user asks for in a slot, with the modules before it: the slots show what the model
// gives for the same input, and the asked slot the system's texts.
TEST_F(QueryWindowTest, SlotsShowTheModelsResults) {
    struct Case {
        int model;
        std::vector<Module> modules;  // into slots #1, #2, ... in ascending station order
        int asked;                    // slot number
        const char* name;
        const char* plcAddress;
        const char* description;
    };
    const Case cases[] = {
        {0, {{20}}, 1, "W40", "D2008", "温控(8):通道设定值1"},
        {0, {{20, false}}, 1, "W40", "D2004", "温控(4):通道设定值1"},
        {0, {{20}}, 1, "b160", "M2008", "温控(8):报警状态1"},
        {0, {{20}, {21, false}}, 2, "W40", "D2134", "温控(4):通道设定值1"},
        {0, {{20}, {21, false}}, 2, "B160", "M2168", "温控(4):报警状态1"},
        {0, {{50}}, 1, "AI0", "D8068/D3908", "AD模块:模拟量输入0"},
        {0, {{50}}, 1, "aq1", "D8085/D3925", "AD模块:模拟量输出1"},
        {0, {{50}, {60}}, 2, "Y0", "Y30", "IO模块:输出端口0"},
        {0, {{60}}, 1, "Q1", "无效数据", "IO模块:无效数据"},
        {2, {{70}}, 1, "X17", "X27", "IO模块:输入端口17"},
        {1, {{20}, {50}, {70}}, 3, "X0", "X30", "IO模块:输入端口0"},
        {0, {{20}}, 1, "W", "", "请再输入"},
        {0, {{20}}, 1, "", "", "暂无数据"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("asked #") + std::to_string(c.asked) + " " + c.name);
        ASSERT_NE(openQuery(), nullptr);
        if (c.model != 0) chooseModel(c.model);
        for (std::size_t i = 0; i < c.modules.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            chooseStation(number, c.modules[i].station);
            if (!c.modules[i].eightChannels) clickChannelBox(number);
        }
        typeName(c.asked, c.name);
        expectSlotsAsTheModel();
        EXPECT_EQ(winapp::windowText(control(slot(c.asked).plcAddress)), c.plcAddress);
        EXPECT_EQ(winapp::windowText(control(slot(c.asked).description)), c.description);
        EXPECT_EQ(winapp::windowText(control(slot(c.asked).moduleAddress)), c.name) << "the user's text stays as typed";
        EXPECT_EQ(boxes.take().size(), 1u) << "only the opening box";
    }
}

// A station already in use falls back to "未使用" with a box over the query window; the window's own
// moves of texts and stations stay the model's.
TEST_F(QueryWindowTest, DuplicateStationIsRefusedWithABox) {
    ASSERT_NE(openQuery(), nullptr);
    boxes.take();
    chooseStation(1, 20);
    chooseStation(2, 21);
    typeName(2, "W40");
    chooseStation(1, 21);
    EXPECT_EQ(boxes.take(), (std::vector<Box>{{queryWindow, kQueryCaption, "当前站台已被使用!"}}));
    expectSlotsAsTheModel();
    EXPECT_EQ(winapp::windowText(control(slot(2).stationList)), "未使用");
    EXPECT_EQ(winapp::windowText(control(slot(2).moduleAddress)), "");

    // 60 then 20: the temperature controller moves to #1, the I/O module with its name to #2.
    chooseStation(1, 60);
    typeName(1, "X0");
    chooseStation(2, 20);
    expectSlotsAsTheModel();
    EXPECT_EQ(winapp::windowText(control(slot(2).moduleAddress)), "X0");
    EXPECT_TRUE(boxes.take().empty());
}

// Tab and Esc reach the query window through the main window's modal loop; Esc hides it, and so does
// its close box.
TEST_F(QueryWindowTest, KeysReachTheWindowAndEscAndTheCloseBoxCloseIt) {
    ASSERT_NE(openQuery(), nullptr);
    chooseStation(1, 20);
    HWND list = control(slot(1).stationList);
    SetFocus(list);
    ASSERT_EQ(GetFocus(), list);
    const HWND next = GetNextDlgTabItem(queryWindow, list, FALSE);
    ASSERT_EQ(next, control(slot(1).moduleAddress));
    PostMessageW(list, WM_KEYDOWN, VK_TAB, 0);
    pump();
    EXPECT_EQ(GetFocus(), next);

    PostMessageW(next, WM_KEYDOWN, VK_ESCAPE, 0);
    pump();
    EXPECT_FALSE(IsWindowVisible(queryWindow));

    ASSERT_NE(openQuery(), nullptr);
    SendMessageW(queryWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    pump();
    EXPECT_FALSE(IsWindowVisible(queryWindow));
    EXPECT_TRUE(IsWindow(queryWindow)) << "closed, it is only hidden until the button opens a fresh one";
}

}  // namespace
