#pragma once

#include <QString>

/// Facts about the device the application runs on, for the feedback mail and for texts that name the device.
class QXUIBase
{
public:
    /// What the device report says, one value per line of the report.
    struct DeviceFacts {
        QString countryName; ///< the current locale's country, named in the locale's own language
        QString countryCode; ///< the current locale's country code
        QString languageName; ///< the application's preferred localisation, named in its own language
        QString model; ///< the machine's hardware identifier (uname's machine field)
        QString systemVersion; ///< the operating system and its version
        QString timeZone; ///< the system time zone's identifier
    };

    /// The facts of this device now.
    [[nodiscard]] static DeviceFacts currentDeviceFacts();
    /// The device report: "Country: …", "Country Code: …", "Language: …", "Device: …", "iOS Ver: …" and
    /// "TimeZone: …", one per line, joined by "\n".
    [[nodiscard]] static QString deviceInfo(const DeviceFacts &facts);
    [[nodiscard]] static QString currentDeviceInfo() { return deviceInfo(currentDeviceFacts()); }

    /// Whether the device is a tablet. Qt names no device kind, so on phones and tablets the physical screen
    /// decides (a diagonal of 7 inches or more); a desktop is never a tablet.
    [[nodiscard]] static bool isPad();
};
