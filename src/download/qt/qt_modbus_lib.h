// Our ModbusLib on Qt SerialBus: a Modbus RTU master on the caller's thread, driven by its event loop.
//
// One request is on the line at a time. The next one goes out only after the notification of the
// previous outcome has been handled, so every step of a sequence sees the queue it left behind.
#pragma once

#include <QElapsedTimer>
#include <QModbusDevice>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

#include "download/link_trace.h"
#include "download/queued_modbus_lib.h"

class QModbusRtuSerialClient;
class QModbusReply;

namespace download {

class QtModbusLib : public QObject, public QueuedModbusLib {
    Q_OBJECT
public:
    explicit QtModbusLib(QObject* parent = nullptr);
    ~QtModbusLib() override;

    void setLineOverrides(const LineOverrides& overrides) { m_overrides = overrides; }
    void setTrace(FrameTrace trace) { m_trace = std::move(trace); }
    // Qt's own log saw a damaged answer to the request on the line: its outcome counts as damaged.
    void noteDamagedAnswer() { m_damagedAnswer = true; }
    // Called with every request as it goes out (for counting and timing them).
    void setRequestObserver(std::function<void(const ModbusRequest&)> observer) { m_observer = std::move(observer); }

    // Time allowed for an answer, from the line's timing: the longest exchange (a 224-byte block and
    // its answer) takes about 70 ms at 38400 baud; allow that, the PLC's turnaround and a USB adapter's
    // latency twice over.
    static int answerTimeoutMs(int baud);

    bool ModbusInit(ModbusNotifySink* sink, const std::string& portName, const SerialFraming& framing,
                    int baud) override;
    void ModbusSetProperty(const LinkTiming& timing) override;
    void ModbusClose() override;

protected:
    void requestQueued() override { scheduleSend(); }

private:
    void scheduleSend();
    void sendNext();
    void onReplyFinished();
    void onStateChanged(QModbusDevice::State state);
    void onError(QModbusDevice::Error error);
    void linkLost();
    void notify(int code);
    void dropClient();

    QModbusRtuSerialClient* m_client = nullptr;
    QPointer<QModbusReply> m_reply;
    ModbusNotifySink* m_sink = nullptr;
    LineOverrides m_overrides;
    FrameTrace m_trace;
    std::function<void(const ModbusRequest&)> m_observer;
    QElapsedTimer m_sentAt;
    bool m_open = false;
    bool m_sendScheduled = false;
    bool m_damagedAnswer = false;
    std::uint8_t m_sentFunction = 0;  // of the request on the line
};

}  // namespace download
