#pragma once

#include <QString>

// The maker's fixed contact values, one each, used alike by the about box and
// the version check.
namespace contact {

inline constexpr const char* MakerName = "Orvane";
inline constexpr const char* WebAddress = "www.orvane.example";
inline constexpr const char* SupportAddress = "support@orvane.example";
// The version page; HTTPS so that nobody on the way can forge an update.
inline constexpr const char* VersionPage = "https://www.orvane.example/tarvelo/htvcp.html";

// The page the update check asks (tests point it at a local server).
QString versionPageAddress();
void setVersionPageAddress(const QString& address); // empty = VersionPage

} // namespace contact
