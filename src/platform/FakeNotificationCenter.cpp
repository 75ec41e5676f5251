/*
 * Keeps requests in maps keyed by id, one pending and one delivered; a request with a trigger
 * moves between them only through deliver(). The asynchronous operations pass through gate(),
 * which suspends them while the centre is held, until release(). add() and setBadgeCount() record
 * their effect before the gate, so it shows during a hold. permission() and requestPermission()
 * read the answer after it, so a change made during the hold counts.
 */
#include "platform/FakeNotificationCenter.h"

#include <QCoro/QCoroSignal>

#include <algorithm>

namespace velto {

NotificationCenter::NotificationCenter(QObject* parent)
    : QObject(parent)
{
}

NotificationCenter::~NotificationCenter() = default;

FakeNotificationCenter::FakeNotificationCenter(QObject* parent)
    : NotificationCenter(parent)
{
}

FakeNotificationCenter::~FakeNotificationCenter()
{
    // Operations still held resume and find the centre gone only through their callers' guards.
    release();
}

QCoro::Task<> FakeNotificationCenter::gate()
{
    // After holdAfter(2) the count reads 1, then 0; the third operation brings it to -1 and is the
    // first to wait. The count is dropped then, so it does not hold again after release().
    if (m_holdAfter && --*m_holdAfter < 0) {
        m_holdAfter.reset();
        m_held = true;
    }
    if (!m_held)
        co_return;
    ++m_waiting;
    co_await qCoro(this, &FakeNotificationCenter::released);
    --m_waiting;
}

void FakeNotificationCenter::release()
{
    // Cleared before the signal, so an operation that reaches gate() again as it wakes goes
    // through.
    m_held = false;
    Q_EMIT released();
}

QCoro::Task<NotificationPermission> FakeNotificationCenter::permission()
{
    co_await gate();
    co_return m_permission;
}

void FakeNotificationCenter::changePermission(NotificationPermission permission)
{
    m_permission = permission;
    Q_EMIT permissionChanged();
}

void FakeNotificationCenter::setAnswer(bool grant, bool fails)
{
    m_grant = grant;
    m_answerFails = fails;
}

QCoro::Task<bool> FakeNotificationCenter::requestPermission()
{
    ++m_permissionRequests;
    co_await gate();
    if (m_answerFails)
        throw NotificationError("the request for permission failed");
    // Only an undecided permission takes the answer: once denied, asking again returns false even
    // when the answer set is a grant.
    if (m_permission == NotificationPermission::notDetermined)
        m_permission = m_grant ? NotificationPermission::authorized : NotificationPermission::denied;
    co_return m_permission == NotificationPermission::authorized ||
        m_permission == NotificationPermission::provisional;
}

QCoro::Task<> FakeNotificationCenter::add(NotificationRequest request)
{
    // Taken at the call, like a desktop centre that queues the request at once and answers later.
    if (m_failing)
        throw NotificationError("the request was refused");
    // A second immediate request with the same id replaces the delivered one but adds another
    // entry to m_immediate.
    if (!request.trigger) {
        m_immediate.push_back(request);
        m_delivered.insert(request.id, request);
    } else {
        m_pending.insert(request.id, std::move(request));
    }
    co_await gate();
}

std::vector<NotificationRequest> FakeNotificationCenter::pending() const
{
    std::vector<NotificationRequest> out(m_pending.begin(), m_pending.end());
    // Each request in m_pending has a trigger, since add() files the others as delivered. Equal
    // times stay in id order, the map's own.
    std::stable_sort(out.begin(), out.end(), [](const NotificationRequest& a, const NotificationRequest& b) {
        return std::pair(a.trigger->date, a.trigger->time) < std::pair(b.trigger->date, b.trigger->time);
    });
    return out;
}

QCoro::Task<> FakeNotificationCenter::setBadgeCount(int count)
{
    if (m_failing)
        throw NotificationError("the badge could not be set");
    m_badge = count;
    ++m_badgeSets;
    co_await gate();
}

std::optional<NotificationRequest> FakeNotificationCenter::deliveredRequest(const QString& id) const
{
    const auto it = m_delivered.constFind(id);
    if (it == m_delivered.constEnd())
        return std::nullopt;
    return *it;
}

void FakeNotificationCenter::removeDelivered(const QList<QString>& requestIDs)
{
    for (const QString& id : requestIDs) {
        if (m_delivered.remove(id) > 0)
            m_withdrawn << id;
    }
}

void FakeNotificationCenter::deliver(const QString& id)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    m_delivered.insert(id, *it);
    m_pending.erase(it);
}

void FakeNotificationCenter::respond(const QString& requestID, const QString& actionID,
                                     QMap<QString, QString> userInfo)
{
    // Filled from the delivered notice; for a request still pending or unknown it stays empty.
    if (userInfo.isEmpty()) {
        if (const auto shown = deliveredRequest(requestID))
            userInfo = shown->content.userInfo;
    }
    Q_EMIT responded(NotificationResponse{requestID, actionID, std::move(userInfo)});
}

} // namespace velto
