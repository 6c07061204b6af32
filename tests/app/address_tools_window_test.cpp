// The address tools on screen: the converter's edits on the main window and the expansion module
// query window reach their models and show what the models hold. The rules themselves are the
// address tools' own tests.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/get_exp_addr.h"
#include "dialogs/query_control_table.h"
#include "window_fixture.h"

namespace apptest {
namespace {

namespace ctl = dialogs::ctl;

std::string textOf(const QLabel* label) { return label->text().toStdString(); }
std::string textOf(const QLineEdit* edit) { return edit->text().toStdString(); }

using ConverterTest = WindowTest;

// The title follows the model from the settings file; typing and the program's own text both convert.
TEST_F(ConverterTest, EditsConvertInTheModelsMode) {
    struct Case {
        const char* settings;
        const char* title;
        const char* special;  // D8000 as a Modbus word
        const char* register_;
    };
    const Case cases[] = {
        {"plc_model=0\r\n", "<-- 通讯协议地址互换(D-8192模式 -->", "W8000", "内部地址：'D8000'"},
        {"plc_model=1\r\n", "<-- 通讯协议地址互换(D-4096模式 -->", "W3840", "内部地址：'D3840'"},
    };
    for (const Case& c : cases) {
        writeSettings(std::string("[sysset]\r\n") + c.settings);
        startWindow();
        EXPECT_EQ(textOf(find<QLabel>(ctl::kConverterTitle)), c.title);

        QTest::keyClicks(find<QLineEdit>(ctl::kMitsubishiInput), "d8000");
        EXPECT_EQ(textOf(find<QLineEdit>(ctl::kModbusFromMitsubishi)), c.special) << c.title;
        EXPECT_EQ(textOf(find<QLabel>(ctl::kMitsubishiExplanation)), c.register_) << c.title;

        find<QLineEdit>(ctl::kModbusInput)->setText("B15");
        EXPECT_EQ(textOf(find<QLineEdit>(ctl::kMitsubishiFromModbus)), "X17") << c.title;
        EXPECT_EQ(textOf(find<QLabel>(ctl::kModbusExplanation)), "内部地址：'D0'的第'15'位") << c.title;
        find<QLineEdit>(ctl::kModbusInput)->clear();
        EXPECT_EQ(textOf(find<QLineEdit>(ctl::kMitsubishiFromModbus)), "");
        EXPECT_EQ(textOf(find<QLabel>(ctl::kModbusExplanation)), "");
    }
}

// A change of model converts what both inputs hold at once, without a key press.
TEST_F(ConverterTest, ModelChangeConvertsBothInputsAgain) {
    writeSettings("[sysset]\r\nplc_model=0\r\n");
    startWindow();
    find<QLineEdit>(ctl::kMitsubishiInput)->setText("D8000");
    find<QLineEdit>(ctl::kModbusInput)->setText("W4096");
    ASSERT_EQ(textOf(find<QLineEdit>(ctl::kModbusFromMitsubishi)), "W8000");
    ASSERT_EQ(textOf(find<QLineEdit>(ctl::kMitsubishiFromModbus)), "D4096");

    find<QComboBox>(ctl::kModelList)->setCurrentIndex(1);
    EXPECT_EQ(textOf(find<QLabel>(ctl::kConverterTitle)), "<-- 通讯协议地址互换(D-4096模式 -->");
    EXPECT_EQ(textOf(find<QLineEdit>(ctl::kModbusFromMitsubishi)), "W3840");
    EXPECT_EQ(textOf(find<QLabel>(ctl::kMitsubishiExplanation)), "内部地址：'D3840'");
    EXPECT_EQ(textOf(find<QLineEdit>(ctl::kMitsubishiFromModbus)), "数值溢出");
    EXPECT_EQ(textOf(find<QLabel>(ctl::kModbusExplanation)), "");
}

// R has no conversion: the fields keep what the previous text showed instead of being cleared.
TEST_F(ConverterTest, LetterRKeepsTheFields) {
    startWindow();
    find<QLineEdit>(ctl::kMitsubishiInput)->setText("D100");
    find<QLineEdit>(ctl::kMitsubishiInput)->setText("R5");
    EXPECT_EQ(textOf(find<QLineEdit>(ctl::kModbusFromMitsubishi)), "W100");
    EXPECT_EQ(textOf(find<QLabel>(ctl::kMitsubishiExplanation)), "内部地址：'D100'");
}

constexpr const char* kQueryCaption = "Velmar扩展模块地址查询";
constexpr const char* kConfigureFirst = "请先配置PLC类型,再配置挂接扩展模块的站号!";

class QueryWindowTest : public WindowTest {
protected:
    app::CGetExpAddr* query = nullptr;

    app::CGetExpAddr& openQuery() {
        if (!window) startWindow();
        find<QPushButton>(ctl::kExpansionButton)->click();
        query = window->expansionQuery();
        EXPECT_NE(query, nullptr);
        return *query;
    }
    template <typename Widget>
    Widget* control(int id) const {
        auto* widget = query->findChild<Widget*>(QStringLiteral("ctl%1").arg(id));
        EXPECT_NE(widget, nullptr) << "no control " << id;
        return widget;
    }
    const dialogs::query::SlotControlIds& slot(int number) const {
        return dialogs::query::kSlotControlIds[static_cast<std::size_t>(number - 1)];
    }
    // The station list of slot `number` as the user chooses from it.
    void chooseStation(int number, const char* station) {
        auto* list = control<QComboBox>(slot(number).stationList);
        const int position = list->findText(QString::fromUtf8(station));
        ASSERT_GE(position, 0) << station;
        list->setCurrentIndex(position);
    }
    void type(int number, const char* name) {
        auto* edit = control<QLineEdit>(slot(number).moduleAddress);
        edit->clear();
        QTest::keyClicks(edit, name);
    }
    std::string plcAddress(int number) const { return textOf(control<QLineEdit>(slot(number).plcAddress)); }
    std::string description(int number) const { return textOf(control<QLabel>(slot(number).description)); }
};

TEST_F(QueryWindowTest, BuiltFromItsTableWithEveryText) {
    openQuery();
    EXPECT_EQ(query->windowTitle().toStdString(), kQueryCaption);
    // The descriptions' resource text is replaced as the window opens.
    std::vector<int> descriptions;
    for (const dialogs::query::SlotControlIds& ids : dialogs::query::kSlotControlIds) descriptions.push_back(ids.description);
    expectBuiltFromTable(*query, dialogs::query::kControls, descriptions);
    EXPECT_EQ(textOf(control<QLabel>(dialogs::query::kExpansionStartId)), "扩展起始地址: [端口输入:X30 / 端口输出:Y20]");
    EXPECT_EQ(control<QComboBox>(dialogs::query::kPlcModelListId)->currentText().toStdString(), "VQT300-A");

    const auto* stations = control<QComboBox>(slot(16).stationList);
    ASSERT_EQ(stations->count(), 41);
    EXPECT_EQ(stations->itemText(0).toStdString(), "未使用");
    EXPECT_EQ(stations->itemText(17).toStdString(), "50号站");
    EXPECT_EQ(stations->itemText(40).toStdString(), "77号站");
    for (int number = 1; number <= addrtools::kSlotCount; ++number) {
        EXPECT_EQ(description(number), "暂无数据") << "#" << number;
        EXPECT_EQ(control<QComboBox>(slot(number).stationList)->isEnabled(), number == 1) << "#" << number;
        EXPECT_FALSE(control<QLineEdit>(slot(number).moduleAddress)->isEnabled()) << "#" << number;
        EXPECT_TRUE(control<QLineEdit>(slot(number).plcAddress)->isReadOnly()) << "#" << number;
        EXPECT_TRUE(control<QCheckBox>(slot(number).channelBox)->isHidden()) << "#" << number;
    }
}

// Each press discards the open window and opens a fresh one, centred on the main window at the size
// the button gives it; each one asks for the model first.
TEST_F(QueryWindowTest, ButtonKeepsOneFreshWindowCentredOnTheMainWindow) {
    openQuery();
    chooseStation(1, "20号站");
    const QPointer<app::CGetExpAddr> first = query;
    window->move(40, 30);
    openQuery();
    EXPECT_TRUE(first.isNull()) << "the old window is deleted";
    EXPECT_EQ(window->findChildren<app::CGetExpAddr*>().size(), 1);
    EXPECT_TRUE(query->isVisible());
    EXPECT_EQ(control<QComboBox>(slot(1).stationList)->currentIndex(), 0) << "a clean window";

    const QRect main = window->frameGeometry();
    const QPoint expected((main.left() + main.left() + main.width() - 564) / 2,
                          (main.top() + main.top() + main.height() - 527) / 2);
    EXPECT_EQ(query->frameGeometry().topLeft(), expected);
    EXPECT_EQ(query->frameGeometry().size(), QSize(564, 527));

    const Box opening{kQueryCaption, kConfigureFirst, true};
    EXPECT_EQ(dialogs.takeMessages(), (std::vector<Box>{opening, opening}));
}

// A chosen station opens the slot for a register name; the result and the channel box follow the query.
TEST_F(QueryWindowTest, SlotShowsTheQueryResult) {
    openQuery();
    chooseStation(1, "20号站");
    EXPECT_TRUE(control<QLineEdit>(slot(1).moduleAddress)->isEnabled());
    EXPECT_TRUE(control<QComboBox>(slot(2).stationList)->isEnabled()) << "the next free slot";
    auto* box = control<QCheckBox>(slot(1).channelBox);
    EXPECT_FALSE(box->isHidden());

    type(1, "w40");
    EXPECT_EQ(plcAddress(1), "D2008");
    EXPECT_EQ(description(1), "温控(8):通道设定值1");
    EXPECT_EQ(textOf(control<QLineEdit>(slot(1).moduleAddress)), "w40") << "the user's text stays as typed";

    box->click();
    EXPECT_EQ(box->text().toStdString(), "4路");
    EXPECT_EQ(plcAddress(1), "D2004");
    EXPECT_EQ(description(1), "温控(4):通道设定值1");

    chooseStation(2, "50号站");
    type(2, "AI0");
    EXPECT_EQ(plcAddress(2), "D8068/D3908");
    EXPECT_TRUE(control<QCheckBox>(slot(2).channelBox)->isHidden()) << "an AD module has no channels";
    EXPECT_EQ(dialogs.takeMessages().size(), 1U) << "only the opening message";
}

// A station already in use falls back to "未使用" with a message; the freed slot is the next to fill.
TEST_F(QueryWindowTest, DuplicateStationIsRefused) {
    openQuery();
    dialogs.takeMessages();
    chooseStation(1, "20号站");
    chooseStation(2, "21号站");
    type(2, "W40");
    chooseStation(1, "21号站");

    EXPECT_EQ(dialogs.takeMessages(), (std::vector<Box>{{kQueryCaption, "当前站台已被使用!", true}}));
    EXPECT_EQ(control<QComboBox>(slot(1).stationList)->currentText().toStdString(), "21号站");
    EXPECT_EQ(control<QComboBox>(slot(2).stationList)->currentText().toStdString(), "未使用");
    EXPECT_EQ(textOf(control<QLineEdit>(slot(2).moduleAddress)), "");
    EXPECT_FALSE(control<QLineEdit>(slot(2).moduleAddress)->isEnabled());
    EXPECT_TRUE(control<QComboBox>(slot(2).stationList)->isEnabled());
    EXPECT_FALSE(control<QComboBox>(slot(3).stationList)->isEnabled());
}

}  // namespace
}  // namespace apptest
