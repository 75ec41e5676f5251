#pragma once

#include "core/json/Json.h"

#include <optional>

namespace velto {

/// Whether the service reads the person's mail to make to-dos, as it reports it. Only ever read:
/// its codec has no encode. The keys are the field names.
struct EmailScanSettings {
    /// The service reads the person's mail for to-dos.
    bool enabled = false;
    /// Mail reading can be used for this account.
    bool available = false;
    /// A mailbox must be connected before mail reading can work.
    std::optional<bool> needsMailbox;

    friend bool operator==(const EmailScanSettings&, const EmailScanSettings&) = default;
};

template <>
struct Codec<EmailScanSettings> {
    static EmailScanSettings decode(const Json& j, const CodingPath& path);
};

inline void from_json(const Json& j, EmailScanSettings& v) {
    v = Codec<EmailScanSettings>::decode(j, {});
}

} // namespace velto
