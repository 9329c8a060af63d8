#pragma once

#include <QString>

#include <stdexcept>

// The configuration file exists but could not be read; the message names the
// file and the fault, and is meant for the user.
class ConfigurationFileError : public std::runtime_error {
public:
    explicit ConfigurationFileError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};
