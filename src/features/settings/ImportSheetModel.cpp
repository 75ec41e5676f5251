/*
 * Turns the phase of an ImportFlow into the texts, rows and flags the import sheet binds to, and
 * passes the sheet's buttons back to that flow. No import result is kept here: the getters read
 * the flow's phase when asked, and phaseChanged tells QML to ask again. The static text functions
 * work on bare counts, while their instance namesakes first check that the phase has something to
 * show. The flow pointer can be null, so it is tested before use.
 */
#include "features/settings/ImportSheetModel.h"

#include "core/async/Launch.h"

#include <QVariantMap>

namespace velto {

ImportSheetModel::ImportSheetModel(QObject* parent)
    : QObject(parent)
{
    setFlow(&ImportFlow::shared());
}

ImportSheetModel::~ImportSheetModel() = default;

void ImportSheetModel::setFlow(ImportFlow* flow)
{
    if (flow == m_flow)
        return;
    // The null signal and slot act as wildcards: everything from the old flow to this model is
    // cut, and nothing else. Otherwise a replaced flow would still raise phaseChanged here.
    if (m_flow)
        disconnect(m_flow, nullptr, this, nullptr);
    m_flow = flow;
    if (m_flow) {
        connect(m_flow, &ImportFlow::phaseChanged, this, &ImportSheetModel::phaseChanged);
        // stoppedFollowing also depends on pollsOver and announces itself through phaseChanged, so
        // this signal is forwarded to the same place.
        connect(m_flow, &ImportFlow::followingChanged, this, &ImportSheetModel::phaseChanged);
    }
    Q_EMIT phaseChanged();
}

QString ImportSheetModel::phase() const
{
    return m_flow ? m_flow->phaseKey() : QStringLiteral("idle");
}

void ImportSheetModel::setIncludeDone(bool on)
{
    if (on == m_includeDone)
        return;
    m_includeDone = on;
    Q_EMIT includeDoneChanged();
}

QString ImportSheetModel::closeTitle() const
{
    if (m_flow && m_flow->phase().kind == ImportFlow::Kind::done)
        return tr("Done");
    return tr("Close");
}

QString ImportSheetModel::progressText(std::optional<std::int64_t> tasks)
{
    if (!tasks || *tasks <= 0)
        return {};
    if (*tasks == 1)
        return tr("1 to-do so far");
    return tr("%1 to-dos so far").arg(*tasks);
}

QString ImportSheetModel::resultText(std::optional<std::int64_t> tasks)
{
    // A missing count reads as 0, so an import that is done without a status says there was
    // nothing new.
    const std::int64_t n = tasks.value_or(0);
    if (n == 0)
        return tr("Nothing new to bring over");
    if (n == 1)
        return tr("1 to-do came over");
    return tr("%1 to-dos came over").arg(n);
}

QVariantList ImportSheetModel::resultFacts(const ImportStatus& status)
{
    QVariantList out;
    // Adds one row, or none when the count is missing or below 1. With lists = 3 the row reads "3
    // new lists", with 1 it takes the singular text unchanged. The rows appear in the order of the
    // calls below.
    const auto add = [&out](std::optional<std::int64_t> count, const QString& one, const QString& many,
                            const char* symbol, const char* tint) {
        const std::int64_t n = count.value_or(0);
        if (n < 1)
            return;
        out.push_back(QVariantMap{{QStringLiteral("text"), n == 1 ? one : many.arg(n)},
                                  {QStringLiteral("symbol"), QString::fromLatin1(symbol)},
                                  {QStringLiteral("tint"), QString::fromLatin1(tint)}});
    };
    add(status.lists, tr("1 new list"), tr("%1 new lists"), "list.bullet", "navySoft");
    add(status.steps, tr("1 step"), tr("%1 steps"), "checklist", "navySoft");
    add(status.skipped, tr("1 was here already and was left as it is"),
        tr("%1 were here already and were left as they are"), "arrow.triangle.2.circlepath", "navySoft");
    add(status.with_files, tr("1 to-do has files at Microsoft. Files are not copied."),
        tr("%1 to-dos have files at Microsoft. Files are not copied."), "paperclip", "goldDark");
    return out;
}

QString ImportSheetModel::progressText() const
{
    // The status is optional even while running, so it is tested before it is dereferenced.
    if (!m_flow || m_flow->phase().kind != ImportFlow::Kind::running || !m_flow->phase().status)
        return {};
    return progressText(m_flow->phase().status->tasks);
}

bool ImportSheetModel::stoppedFollowing() const
{
    return m_flow && m_flow->phase().kind == ImportFlow::Kind::running && m_flow->pollsOver();
}

QString ImportSheetModel::resultText() const
{
    if (!m_flow || m_flow->phase().kind != ImportFlow::Kind::done)
        return {};
    // Without a status this still yields a sentence, while resultFacts yields an empty list.
    return resultText(m_flow->phase().status ? m_flow->phase().status->tasks : std::nullopt);
}

QVariantList ImportSheetModel::resultFacts() const
{
    if (!m_flow || m_flow->phase().kind != ImportFlow::Kind::done || !m_flow->phase().status)
        return {};
    return resultFacts(*m_flow->phase().status);
}

QString ImportSheetModel::failureText() const
{
    if (!m_flow || m_flow->phase().kind != ImportFlow::Kind::failed)
        return {};
    return ImportFlow::message(m_flow->phase().code);
}

void ImportSheetModel::start()
{
    if (!m_flow)
        return;
    launch(m_flow->start(m_includeDone));
}

void ImportSheetModel::cancel()
{
    if (m_flow)
        m_flow->cancel();
}

void ImportSheetModel::startAgain()
{
    if (m_flow)
        m_flow->reset();
}

void ImportSheetModel::checkAgain()
{
    if (m_flow)
        m_flow->resume();
}

void ImportSheetModel::close()
{
    if (m_flow) {
        // The flow is shared and outlives the sheet, so what is left in it here is what the next
        // opening shows. A finished or failed import is reset for that reason; one still followed
        // stays.
        switch (m_flow->phase().kind) {
        case ImportFlow::Kind::idle:
            break;
        case ImportFlow::Kind::consent:
            m_flow->cancel();
            break;
        case ImportFlow::Kind::running:
            // The service goes on either way; only a flow that stopped following is let go.
            if (m_flow->pollsOver())
                m_flow->reset();
            break;
        case ImportFlow::Kind::done:
        case ImportFlow::Kind::failed:
            m_flow->reset();
            break;
        }
    }
    // Sent in every phase and without a flow too, so the button can close the sheet regardless.
    Q_EMIT dismissRequested();
}

} // namespace velto
