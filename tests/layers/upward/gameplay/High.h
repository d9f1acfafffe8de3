#pragma once
#include "frame/Low.h"
