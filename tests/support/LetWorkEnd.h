#pragma once

// Letting a test's background work end before the objects it runs on go. Work that is still
// suspended when a test ends never resumes: its coroutine frame, and everything it holds, would
// outlive the test (the sanitizer run reports it as a leak). A fixture lets it end instead.

#include "core/api/APIClient.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>

namespace velto::test {

/// Runs `rounds` turns of the event loop: work queued for a later turn (a launched task, the next
/// request of a line) goes on until it waits for something else. Work handed to the global pool's
/// workers (a plan or a large reply's decoding) is waited for before each turn, so what awaits it
/// resumes too, however slow the machine.
inline void letQueuedWorkRun(int rounds = 16)
{
    for (int round = 0; round < rounds; ++round) {
        QThreadPool::globalInstance()->waitForDone(5000);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// Breaks off every reply of `client` still under way and lets what awaited it run to its end
/// (a failure, as when the connection is lost). A client that is destroyed drops its replies
/// without finishing them, so the coroutines awaiting them would never resume. Follow-ups that
/// send again are broken off too, a few rounds deep. For the end of a test, its checks done.
inline void endOpenRequests(APIClient& client)
{
    for (int round = 0; round < 8; ++round) {
        bool broke = false;
        const auto replies = client.session().findChildren<QNetworkReply*>();
        for (QNetworkReply* reply : replies) {
            if (!reply->isFinished()) {
                reply->abort();
                broke = true;
            }
        }
        letQueuedWorkRun();
        if (!broke && round > 0)
            return;
    }
}

} // namespace velto::test
