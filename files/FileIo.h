#pragma once

// The file layer's reads and writes in one header, for callers that use
// several of them; each part has its own header.
#include "files/BoundedRead.h"
#include "files/FileError.h"
#include "files/FileIdentity.h"
#include "files/GroupWrite.h"
#include "files/ReplaceFile.h"
