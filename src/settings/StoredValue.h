#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// A named setting. The kind of the value (int, bool or QString) is the kind
// of its built-in default and survives a restore from the file.
struct StoredValue {
    QString name;
    QVariant value;
};

using StoredValues = std::vector<StoredValue>;

// The fourteen stored values with their built-in defaults, in the order of
// restore and save.
StoredValues defaultStoredValues();
