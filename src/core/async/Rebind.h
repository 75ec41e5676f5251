#pragma once

#include <QObject>
#include <QPointer>

namespace velto {

/// Points a view model at a new source object: drops every connection to the old one, follows
/// `signal` of the new one with `slot`, and tells whether anything changed. The caller refreshes
/// itself and announces the change when it did.
template <typename Source, typename Receiver, typename Signal, typename Slot>
bool rebind(Receiver* receiver, QPointer<Source>& member, Source* source, Signal signal, Slot slot)
{
    if (source == member)
        return false;
    if (member)
        QObject::disconnect(member, nullptr, receiver, nullptr);
    member = source;
    if (member)
        QObject::connect(member, signal, receiver, slot);
    return true;
}

} // namespace velto
