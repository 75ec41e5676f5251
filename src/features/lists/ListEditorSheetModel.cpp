#include "features/lists/ListEditorSheetModel.h"

#include "core/api/Features.h"
#include "core/async/Launch.h"
#include "core/model/TextTrim.h"
#include "core/model/TitleLength.h"
#include "core/theme/ColorPalette.h"
#include "core/theme/HexColor.h"
#include "core/theme/ThemeColor.h"
#include "platform/DisplayText.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>
#include <QLocale>

#include <utility>

namespace velto {

namespace {

QString colorText(std::uint32_t rgb)
{
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

/// Whether the person may write `text` into the name or group field: at most
/// ListNameLength::maxLength characters, and short of what the field holds (a text that fills it
/// may have been cut there).
bool fitsField(const QString& text)
{
    return text.size() < ListEditorSheetModel::fieldLength && ListNameLength::fits(text);
}

std::optional<QString> groupOrNone(const QString& text)
{
    const QString trimmed = trimmedWhitespaceAndNewlines(text);
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

ListEditorSheetModel::ListEditorSheetModel(QObject* parent)
    : QObject(parent)
{
}

ListEditorSheetModel::~ListEditorSheetModel() = default;

const QStringList& ListEditorSheetModel::palette()
{
    return colorPalette();
}

QString ListEditorSheetModel::defaultColor()
{
    return palette().front();
}

QString ListEditorSheetModel::groupTooLongText()
{
    return tr("A group's name can have at most %1 characters.")
        .arg(QLocale(QLocale::English).toString(ListNameLength::maxLength));
}

ListEditorSheetModel::ListEdit ListEditorSheetModel::changes(const TaskList& list, const Fields& fields,
                                                             bool backgroundsOffered)
{
    ListEdit edit;
    const QString name = trimmedWhitespaceAndNewlines(fields.name);
    if (!name.isEmpty() && name != list.name)
        edit.name = name;
    if (fields.color != list.color.value_or(QString()))
        edit.color = fields.color;
    const std::optional<QString> group = groupOrNone(fields.group);
    if (group.value_or(QString()) != list.group().value_or(QString()))
        edit.group = group;
    if (backgroundsOffered) {
        const std::optional<QString> background =
            fields.backdrop ? std::optional<QString>(rawValue(*fields.backdrop)) : std::nullopt;
        if (background != list.background)
            edit.background = background;
    }
    return edit;
}

TodoStore* ListEditorSheetModel::store() const
{
    return m_store.data();
}

QObject* ListEditorSheetModel::storeObject() const
{
    return m_store.data();
}

void ListEditorSheetModel::setStoreObject(QObject* store)
{
    setStore(qobject_cast<TodoStore*>(store));
}

void ListEditorSheetModel::setStore(TodoStore* store)
{
    if (m_store == store)
        return;
    QObject::disconnect(m_storeWatch);
    m_store = store;
    if (store) {
        m_storeWatch = connect(store, &TodoStore::changed, this, [this] {
            Q_EMIT storeDataChanged();
            Q_EMIT fieldsChanged();
        });
    }
    Q_EMIT storeChanged();
    Q_EMIT storeDataChanged();
    Q_EMIT fieldsChanged();
}

void ListEditorSheetModel::open(const std::optional<TaskList>& list, const std::optional<QString>& group)
{
    ++m_opening;
    m_list = list;
    m_openedGroup = group;
    m_fields = Fields{};
    m_nameLocked = list && !ListNameLength::fits(list->name);
    m_nameRefused = false;
    if (list) {
        m_fields.name = list->name;
        if (list->color)
            m_fields.color = *list->color;
        if (list->background)
            m_fields.backdrop = listBackdropFromRawValue(*list->background);
    }
    // The opener hands in the group the field starts with; the list's own group is not read here.
    // Either is a group the service holds: one too long to edit is kept whole and not edited.
    m_fields.group = group.value_or(QString());
    m_groupLocked = !ListNameLength::fits(m_fields.group);
    m_groupRefused = false;
    m_saving = false;
    m_problem.reset();
    Q_EMIT openedChanged();
    Q_EMIT fieldsChanged();
}

void ListEditorSheetModel::open(const QString& listId, const QString& group)
{
    std::optional<TaskList> list;
    if (!listId.isEmpty() && m_store)
        list = m_store->list(listId);
    std::optional<QString> startGroup = group.isEmpty() ? std::nullopt : std::optional<QString>(group);
    // Editing starts from the list's own group: an opener that names none must not take the list
    // out of its group on Save.
    if (list && !startGroup)
        startGroup = list->group();
    open(list, startGroup);
}

QString ListEditorSheetModel::identity() const
{
    if (m_list)
        return m_list->id.value;
    return QStringLiteral("new-") + m_openedGroup.value_or(QString());
}

QString ListEditorSheetModel::title() const
{
    return m_list ? tr("Edit list") : tr("New list");
}

QString ListEditorSheetModel::shownName() const
{
    return m_nameLocked ? DisplayText::bounded(m_fields.name) : m_fields.name;
}

void ListEditorSheetModel::setName(const QString& name)
{
    // A read-only field hands back its bounded text: nothing of the list's name is taken from it.
    if (m_nameLocked || name == m_fields.name)
        return;
    // Announced even when it was refused before: the field holds the longer text until it reads
    // the kept one again.
    m_nameRefused = !fitsField(name);
    if (!m_nameRefused)
        m_fields.name = name;
    Q_EMIT fieldsChanged();
}

QString ListEditorSheetModel::problem() const
{
    if (m_nameLocked)
        return tr("This name is too long to edit here.");
    if (m_nameRefused)
        return ListNameLength::tooLongText();
    return m_problem.value_or(QString());
}

void ListEditorSheetModel::setColor(const QString& color)
{
    if (color == m_fields.color)
        return;
    m_fields.color = color;
    Q_EMIT fieldsChanged();
}

QString ListEditorSheetModel::shownGroup() const
{
    return m_groupLocked ? DisplayText::bounded(m_fields.group) : m_fields.group;
}

QString ListEditorSheetModel::groupProblem() const
{
    if (m_groupLocked)
        return tr("This group's name is too long to edit here.");
    if (m_groupRefused)
        return groupTooLongText();
    return {};
}

void ListEditorSheetModel::setGroup(const QString& group)
{
    // A read-only field hands back its bounded text: nothing of the group is taken from it.
    if (m_groupLocked || (group == m_fields.group && !m_groupRefused))
        return;
    // Announced even when it was refused before: the field holds the longer text until it reads
    // the kept one again.
    m_groupRefused = !fitsField(group);
    if (!m_groupRefused)
        m_fields.group = group;
    Q_EMIT fieldsChanged();
}

void ListEditorSheetModel::chooseGroup(const QString& group)
{
    const bool locked = !ListNameLength::fits(group);
    if (group == m_fields.group && locked == m_groupLocked && !m_groupRefused)
        return;
    m_fields.group = group;
    m_groupLocked = locked;
    m_groupRefused = false;
    Q_EMIT fieldsChanged();
}

QString ListEditorSheetModel::backdropRaw() const
{
    return m_fields.backdrop ? rawValue(*m_fields.backdrop) : QString();
}

void ListEditorSheetModel::setBackdropRaw(const QString& raw)
{
    const std::optional<ListBackdrop> backdrop = listBackdropFromRawValue(raw);
    if (backdrop == m_fields.backdrop)
        return;
    m_fields.backdrop = backdrop;
    Q_EMIT fieldsChanged();
}

QVariantList ListEditorSheetModel::swatches() const
{
    QVariantList out;
    const std::uint32_t fallback = colorPair(ThemeColor::gold).light;
    for (const QString& text : palette()) {
        out << QVariantMap{
            {QStringLiteral("text"), text},
            {QStringLiteral("name"), colorPaletteName(text)},
            {QStringLiteral("colorText"), colorText(HexColor::rgb(text).value_or(fallback))},
            {QStringLiteral("selected"), text.compare(m_fields.color, Qt::CaseInsensitive) == 0}};
    }
    return out;
}

QVariantList ListEditorSheetModel::backdrops() const
{
    QVariantList out;
    out << QVariantMap{{QStringLiteral("raw"), QString()},
                       {QStringLiteral("label"), tr("No background")},
                       {QStringLiteral("colors"), QStringList()},
                       {QStringLiteral("selected"), !m_fields.backdrop.has_value()}};
    for (const ListBackdrop backdrop : allListBackdrops()) {
        QStringList colors;
        for (const std::uint32_t rgb : gradientColors(backdrop))
            colors << colorText(rgb);
        out << QVariantMap{{QStringLiteral("raw"), rawValue(backdrop)},
                           {QStringLiteral("label"), label(backdrop)},
                           {QStringLiteral("colors"), colors},
                           {QStringLiteral("selected"), m_fields.backdrop == backdrop}};
    }
    return out;
}

bool ListEditorSheetModel::showsBackground() const
{
    return m_store && Features::has(m_store->features(), Features::listBackground);
}

QVariantList ListEditorSheetModel::groupChips() const
{
    QVariantList out;
    if (!m_store)
        return out;
    for (const QString& name : m_store->groupNames())
        out << QVariantMap{{QStringLiteral("name"), DisplayText::bounded(name)},
                           {QStringLiteral("value"), name},
                           {QStringLiteral("selected"), name == m_fields.group}};
    return out;
}

bool ListEditorSheetModel::canSave() const
{
    return !m_saving && !trimmedWhitespaceAndNewlines(m_fields.name).isEmpty();
}

void ListEditorSheetModel::save()
{
    if (!canSave() || !m_store)
        return;
    if (!m_list) {
        create();
        return;
    }
    const TaskList& list = *m_list;
    ListEdit edit = changes(list, m_fields, showsBackground());
    // A name too long to edit here is never sent, not even trimmed: the person did not write it.
    if (m_nameLocked)
        edit.name.reset();
    if (edit.name)
        m_store->renameList(list, *edit.name);
    if (edit.color)
        m_store->setColor(list, *edit.color);
    if (edit.group)
        m_store->setGroup(list, *edit.group);
    if (edit.background)
        m_store->setBackground(list, *edit.background);
    Q_EMIT finished();
}

void ListEditorSheetModel::create()
{
    m_saving = true;
    m_problem.reset();
    Q_EMIT fieldsChanged();

    // The creation goes on when the sheet closes meanwhile: the background and the follow-up
    // still come, the latter only while this object lives.
    const QPointer<ListEditorSheetModel> self(this);
    const QPointer<TodoStore> store(m_store);
    const Fields fields = m_fields;
    const quint64 opening = m_opening;
    launch([self, store, fields, opening]() -> QCoro::Task<> {
        std::optional<TaskList> created;
        if (store) {
            const std::optional<QString> group = groupOrNone(fields.group);
            created = co_await store->createList(fields.name, fields.color, group);
        }
        // The sheet may have been opened again meanwhile: that opening is the person's now.
        const auto sameOpening = [&] { return self && self->m_opening == opening; };
        if (sameOpening()) {
            self->m_saving = false;
            if (!created)
                self->m_problem = tr("The list could not be saved. Check your connection and try again.");
            Q_EMIT self->fieldsChanged();
        }
        if (!created)
            co_return;
        if (fields.backdrop && store)
            store->setBackground(*created, rawValue(*fields.backdrop));
        if (sameOpening()) {
            Q_EMIT self->finished();
            if (sameOpening())
                Q_EMIT self->created(created->id.value);
        }
    });
}

} // namespace velto
