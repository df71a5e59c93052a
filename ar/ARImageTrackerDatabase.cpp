/*
 * Gives each declared operation a body that throws NotImplemented with the operation's own name,
 * so a call ends in an exception saying what was asked for; arguments are not read and no value is
 * returned.
 */
#include "ar/ARImageTrackerDatabase.h"

namespace lotus {

std::size_t ARImageTrackerDatabase::count() const { throw NotImplemented("count"); }

std::size_t ARImageTrackerDatabase::supportedTextureFormatCount() const {
  throw NotImplemented("supportedTextureFormatCount");
}

int ARImageTrackerDatabase::GetSupportedTextureFormatAt(std::size_t) const {
  throw NotImplemented("GetSupportedTextureFormatAt");
}

ARImageTrackerDatabase::ReferenceImage ARImageTrackerDatabase::GetReferenceImageAt(std::size_t) const {
  throw NotImplemented("GetReferenceImageAt");
}

void ARImageTrackerDatabase::ScheduleAddImageJob(const Picture&, const std::string&, float) {
  throw NotImplemented("ScheduleAddImageJob");
}

void* ARImageTrackerDatabase::ToNativeLibrary() const { throw NotImplemented("ToNativeLibrary"); }

}  // namespace lotus
