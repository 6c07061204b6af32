// The protocol address converter's controls on the main window, bound to addrtools::AddressConverter:
// every change of an input edit's text, the program's own included, converts that direction, and the
// output edits, explanations and title show what the converter holds afterwards.
#pragma once

#include <QHash>
#include <QObject>

#include "addrtools/address_converter.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace app {

class ConverterControls : public QObject {
public:
    // `controls` holds the main window's controls by id; the converter's must be among them.
    ConverterControls(const QHash<int, QWidget*>& controls, QObject* parent);

    // The model list shows `modelPosition`: the profile, the title and both directions again.
    void OnModelChanged(int modelPosition);

    const addrtools::AddressConverter& converter() const { return m_converter; }

private:
    void showFields();

    addrtools::AddressConverter m_converter;
    QLabel* m_title;
    QLineEdit* m_mitsubishiInput;
    QLineEdit* m_modbusOutput;
    QLabel* m_mitsubishiExplanation;
    QLineEdit* m_modbusInput;
    QLineEdit* m_mitsubishiOutput;
    QLabel* m_modbusExplanation;
};

}  // namespace app
