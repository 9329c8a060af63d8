/*
 * Flattens the typed keys of Stored::all into pairs of name and default, in the same order.
 */
#include "settings/StoredValue.h"

#include "settings/StoredKey.h"

StoredValues defaultStoredValues()
{
    StoredValues values;
    values.reserve(Stored::all.size());
    for (const AnyStoredKey &key : Stored::all) {
        // The keys differ in value type, so the generic lambda is instantiated for each
        // alternative.
        std::visit(
            [&values](const auto &typed) {
                values.push_back({typed.storedName(), QVariant::fromValue(typed.defaultValue())});
            },
            key);
    }
    return values;
}
