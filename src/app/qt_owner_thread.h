// The window's event loop as the link's owner: what the link's I/O thread posts runs there, queued
// behind the user's own events, and is dropped with the window.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <utility>

#include "download/owner_thread.h"

namespace app {

class QtOwnerThread : public download::OwnerThread {
public:
    explicit QtOwnerThread(QObject* context) : m_context(context) {}
    void post(std::function<void()> task) override {
        QMetaObject::invokeMethod(m_context, std::move(task), Qt::QueuedConnection);
    }

private:
    QObject* m_context;
};

}  // namespace app
