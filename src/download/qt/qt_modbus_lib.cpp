#include "download/qt/qt_modbus_lib.h"

#include <QModbusDataUnit>
#include <QModbusReply>
#include <QModbusRtuSerialClient>
#include <QSerialPort>
#include <QTimer>
#include <QVariant>

#include "download/modbus_frames.h"

namespace download {

namespace {

// The one place our framing words become Qt's.
QSerialPort::Parity qtParity(common::Parity parity) {
    switch (parity) {
        case common::Parity::None: return QSerialPort::NoParity;
        case common::Parity::Odd: return QSerialPort::OddParity;
        case common::Parity::Even: return QSerialPort::EvenParity;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits qtStopBits(StopBits stopBits) {
    return stopBits == StopBits::Two ? QSerialPort::TwoStop : QSerialPort::OneStop;
}

QVector<quint16> toQt(const std::vector<std::uint16_t>& values) { return {values.begin(), values.end()}; }

// The answer as it came over the line, rebuilt from what Qt kept of it.
std::vector<std::uint8_t> answerFrame(std::uint8_t station, const QModbusResponse& response) {
    std::vector<std::uint8_t> frame{station, static_cast<std::uint8_t>(response.functionCode())};
    const QByteArray data = response.data();
    frame.insert(frame.end(), data.begin(), data.end());
    appendCrc(frame);
    return frame;
}

}  // namespace

QtModbusLib::QtModbusLib(QObject* parent) : QObject(parent) {}

QtModbusLib::~QtModbusLib() { dropClient(); }

int QtModbusLib::answerTimeoutMs(int baud) {
    constexpr int kLongestExchangeChars = 237 + 17;  // a 224-byte block request and a 6-register answer
    constexpr int kTurnaroundMs = 30;                // PLC processing plus adapter latency, each way
    const int wireMs = (kLongestExchangeChars * 11 * 1000 + baud - 1) / baud;
    return 2 * (wireMs + kTurnaroundMs);
}

bool QtModbusLib::ModbusInit(ModbusNotifySink* sink, const std::string& portName, const SerialFraming& framing,
                             int baud) {
    dropClient();
    m_queue.clear();
    m_sink = sink;

    m_client = new QModbusRtuSerialClient(this);
    m_client->setConnectionParameter(QModbusDevice::SerialPortNameParameter, QString::fromStdString(portName));
    m_client->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, baud);
    m_client->setConnectionParameter(QModbusDevice::SerialDataBitsParameter, framing.dataBits);
    m_client->setConnectionParameter(QModbusDevice::SerialParityParameter,
                                     qtParity(m_overrides.parity.value_or(framing.parity)));
    m_client->setConnectionParameter(QModbusDevice::SerialStopBitsParameter,
                                     qtStopBits(m_overrides.stopBits.value_or(framing.stopBits)));
    m_client->setTimeout(answerTimeoutMs(baud));
    // Retries are ours: an unanswered request is notified and then sent again by the queue.
    m_client->setNumberOfRetries(0);

    // A pseudo-terminal refuses parity and modem-line settings yet carries the frames all the same,
    // so only the state after connecting decides whether the port is usable.
    if (!m_client->connectDevice() || m_client->state() != QModbusDevice::ConnectedState) {
        dropClient();
        return false;
    }
    connect(m_client, &QModbusDevice::stateChanged, this, &QtModbusLib::onStateChanged);
    connect(m_client, &QModbusDevice::errorOccurred, this, &QtModbusLib::onError);
    m_open = true;
    return true;
}

void QtModbusLib::ModbusSetProperty(const LinkTiming&) {
    // The sequences' timing has no meaning for this implementation: Qt keeps the gaps of the line,
    // and the answer's time-out comes from the baud rate (answerTimeoutMs).
}

void QtModbusLib::ModbusClose() {
    m_open = false;
    m_queue.clear();
    dropClient();
}

// Requests queued inside a step go out after the step has finished (it plants its markers last).
void QtModbusLib::scheduleSend() {
    if (m_sendScheduled || !m_open) return;
    m_sendScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_sendScheduled = false;
        sendNext();
    });
}

void QtModbusLib::sendNext() {
    if (!m_open || m_reply) return;
    const ModbusRequest* request = m_queue.takeNext();
    if (request == nullptr) return;

    QModbusReply* reply = nullptr;
    const int station = request->station;
    switch (request->kind) {
        case ModbusRequest::Kind::Read:
            reply = m_client->sendReadRequest(
                QModbusDataUnit(QModbusDataUnit::HoldingRegisters, request->readStart, request->readCount), station);
            break;
        case ModbusRequest::Kind::Write:
            reply = m_client->sendWriteRequest(
                QModbusDataUnit(QModbusDataUnit::HoldingRegisters, request->writeStart, toQt(request->values)),
                station);
            break;
        case ModbusRequest::Kind::ReadWrite:
            reply = m_client->sendReadWriteRequest(
                QModbusDataUnit(QModbusDataUnit::HoldingRegisters, request->readStart, request->readCount),
                QModbusDataUnit(QModbusDataUnit::HoldingRegisters, request->writeStart, toQt(request->values)),
                station);
            break;
    }
    if (m_trace) m_trace({true, request, requestFrame(*request), AnswerKind::Answered, 0, 0});
    if (m_observer) m_observer(*request);
    m_sentAt.start();
    m_sentFunction = functionCode(*request);
    m_damagedAnswer = false;

    if (reply == nullptr) {  // the client refused to send: treat as unanswered
        notify(m_queue.onNoAnswer());
        scheduleSend();
        return;
    }
    m_reply = reply;
    if (reply->isFinished())
        QTimer::singleShot(0, this, &QtModbusLib::onReplyFinished);
    else
        connect(reply, &QModbusReply::finished, this, &QtModbusLib::onReplyFinished);
}

void QtModbusLib::onReplyFinished() {
    QModbusReply* reply = m_reply;
    m_reply = nullptr;
    if (reply == nullptr) return;
    reply->deleteLater();
    const std::int64_t elapsed = m_sentAt.nsecsElapsed() / 1000;

    const auto station = static_cast<std::uint8_t>(reply->serverAddress());
    const QModbusResponse raw = reply->rawResult();
    int code = 0;
    if (reply->error() == QModbusDevice::NoError) {
        const QVector<quint16> values = reply->result().values();
        if (m_trace) m_trace({false, nullptr, answerFrame(station, raw), AnswerKind::Answered, 0, elapsed});
        code = m_queue.onAnswer(std::vector<std::uint16_t>(values.begin(), values.end()));
    } else {
        // Timeouts, garbled or wrong-station frames, exception answers: nothing usable came back.
        if (m_trace) {
            TraceFrame frame{false, nullptr, {}, AnswerKind::Silent, 0, elapsed};
            // An exception answer comes back as a protocol error. Its function code is kept in Qt's enum
            // with the exception flag set, a value the enum does not have, so the answer is rebuilt from
            // the request's function code and the data byte alone rather than through Qt's accessors.
            if (reply->error() == QModbusDevice::ProtocolError) {
                frame.kind = AnswerKind::Exception;
                const QByteArray data = raw.data();
                if (data.size() == 1) {
                    frame.exceptionCode = static_cast<std::uint8_t>(data.at(0));
                    frame.bytes = {station, static_cast<std::uint8_t>(m_sentFunction | 0x80), frame.exceptionCode};
                    appendCrc(frame.bytes);
                }
            } else if (raw.isValid() || m_damagedAnswer || reply->error() != QModbusDevice::TimeoutError) {
                frame.kind = AnswerKind::Damaged;
                if (raw.isValid()) frame.bytes = answerFrame(station, raw);
            }
            m_trace(frame);
        }
        code = m_queue.onNoAnswer();
    }
    notify(code);
    scheduleSend();
}

void QtModbusLib::onStateChanged(QModbusDevice::State state) {
    if (state == QModbusDevice::UnconnectedState) linkLost();
}

// A port that fails after opening (an adapter pulled out, the other end of a pseudo-terminal gone)
// reports a connection error, but the client may stay "connected" and keep timing out for ever.
void QtModbusLib::onError(QModbusDevice::Error error) {
    if (error == QModbusDevice::ConnectionError) linkLost();
}

void QtModbusLib::linkLost() {
    if (!m_open) return;
    m_open = false;
    m_queue.clear();
    QTimer::singleShot(0, this, [this] { notify(kModbusLinkLost); });
}

void QtModbusLib::notify(int code) {
    if (code != 0 && m_sink != nullptr) m_sink->onModbusNotify(code);
}

void QtModbusLib::dropClient() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_client == nullptr) return;
    m_client->disconnect(this);
    m_client->disconnectDevice();
    // Deleted later: this may run inside one of the client's own signals.
    m_client->deleteLater();
    m_client = nullptr;
}

}  // namespace download
