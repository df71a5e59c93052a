#pragma once
// Where a photo is previewed belongs to the UI (its raw image is one); kept here for what includes it
// beside photo capture.
#include "platform/ui/PhotoPreviewTarget.h"
