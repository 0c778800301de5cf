#pragma once

// Every file, path, time and number utility.
#include "files/file_io.h"
#include "files/number_format.h"
#include "files/path_names.h"
#include "files/process_folders.h"
#include "files/time_utils.h"
