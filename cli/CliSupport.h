#pragma once

// What the commands share, in one header for the command files: usage
// errors, the streams of a run, the record options and the outputs.
#include "cli/Outputs.h"
#include "cli/RecordOptions.h"
#include "cli/Streams.h"
#include "cli/UsageError.h"
