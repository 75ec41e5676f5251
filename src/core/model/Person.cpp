/*
 * Converts a person from and to JSON, shortens the name for display and hashes the record over the
 * fields that equality compares.
 */
#include "core/model/Person.h"

#include "core/model/RecordHash.h"

namespace velto {

Person Codec<Person>::decode(const Json& j, const CodingPath& path) {
    const ObjectReader r(j, path);
    Person p;
    p.id = readID(r);
    p.name = r.required<QString>("name");
    r.read("email", p.email);
    r.read("connected", p.connected);
    return p;
}

Json Codec<Person>::encode(const Person& p) {
    ObjectWriter w;
    w.put("id", p.id).put("name", p.name).put("email", p.email).put("connected", p.connected);
    return w.take();
}

QString Person::shortName() const {
    // Only the plain space separates words here; tabs and other spaces stay inside a piece.
    const auto pieces = QStringView(name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A name that is empty or all spaces has no piece. For "  Ann Lee" the leading empty pieces
    // are skipped and "Ann" is returned.
    if (pieces.isEmpty())
        return name;
    return pieces.first().toString();
}

size_t qHash(const Person& p, size_t seed) noexcept {
    return recordhash::fields(seed, p.id, p.name, p.email, p.connected);
}

} // namespace velto
