#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <type_traits>
#include <variant>

// One stored value's key: its name in the store and in the file, its kind T
// (int, bool or QString) and its built-in default. Readers and writers name a
// value by its key, so a name is spelt in one place only.
template <typename T>
struct StoredKey {
    // A text's default is written as a literal.
    using Default = std::conditional_t<std::is_same_v<T, QString>, const char *, T>;

    const char *name;
    Default builtInDefault;

    QString storedName() const { return QString::fromLatin1(name); }
    T defaultValue() const
    {
        if constexpr (std::is_same_v<T, QString>)
            return QString::fromLatin1(builtInDefault);
        else
            return builtInDefault;
    }
};

using AnyStoredKey = std::variant<StoredKey<int>, StoredKey<bool>, StoredKey<QString>>;

// The fourteen stored values.
namespace Stored {
// The strip position, 1 (top left) to 9 (bottom right); any other number
// leaves the strip where it is.
inline constexpr StoredKey<int> AlignType{"AlignType", 3};
inline constexpr StoredKey<QString> FontName{"FontName", "MS Sans Serif"};
// In points; below the options dialog's smallest size.
inline constexpr StoredKey<int> FontSize{"FontSize", 3};
inline constexpr StoredKey<bool> isCapsLed{"isCapsLed", true};
inline constexpr StoredKey<bool> isNumLed{"isNumLed", true};
inline constexpr StoredKey<bool> isScrollLed{"isScrollLed", true};
// Colour values; 65280 is pure green.
inline constexpr StoredKey<int> CapsOnColor{"CapsOnColor", 65280};
inline constexpr StoredKey<int> NumOnColor{"NumOnColor", 65280};
inline constexpr StoredKey<int> ScrollOnColor{"ScrollOnColor", 65280};
inline constexpr StoredKey<bool> isCapsIcon{"isCapsIcon", true};
inline constexpr StoredKey<bool> isNumIcon{"isNumIcon", true};
inline constexpr StoredKey<bool> isScrollIcon{"isScrollIcon", true};
inline constexpr StoredKey<bool> AutoStart{"AutoStart", false};
// "Korea" or "English"; empty until the first activation settles it.
inline constexpr StoredKey<QString> Language{"Language", ""};

// Every stored value, in the order of restore and save.
inline constexpr std::array<AnyStoredKey, 14> all{
    AlignType,  FontName,      FontSize,   isCapsLed, isNumLed,     isScrollLed, CapsOnColor,
    NumOnColor, ScrollOnColor, isCapsIcon, isNumIcon, isScrollIcon, AutoStart,   Language,
};
} // namespace Stored
