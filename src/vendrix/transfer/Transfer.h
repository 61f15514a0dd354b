#pragma once

#include <QString>

// The transfer of the staged rows into the gauge database: stand-ins until they are built; each says so in the log.
namespace vendrix {

bool startClassTransferData();

} // namespace vendrix
