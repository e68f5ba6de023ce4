#pragma once
// Runs a handler when a watched object gets an event of one type, before the object handles it
// (through RunGuarded). Owned by the watched object.
#include <QEvent>
#include <QObject>
#include <functional>

#include "platform/ErrorRouting.h"

namespace rova {

class EventWatch : public QObject {
public:
    EventWatch(QObject* watched, QEvent::Type type, std::function<void()> handler)
        : QObject(watched), FType(type), FHandler(std::move(handler)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == FType) RunGuarded(watched, FHandler);
        return false;
    }

private:
    QEvent::Type FType;
    std::function<void()> FHandler;
};

}  // namespace rova
