#pragma once
// A linked OpenGL ES shader program from its two sources. A source that does not compile or a
// program that does not link gives no program and the driver's own message, so the log says what the
// driver refused.
#include <GLES3/gl3.h>

#include <string>

namespace lotus {

class GlesProgram {
 public:
  GlesProgram() = default;
  ~GlesProgram();
  GlesProgram(const GlesProgram&) = delete;
  GlesProgram& operator=(const GlesProgram&) = delete;

  // False, with the driver's message in `error`, when a stage does not compile or link.
  bool Build(const std::string& vertexSource, const std::string& fragmentSource, std::string* error);
  // Forgets the name without deleting it: for a context that is already gone.
  void Forget() { name_ = 0; }
  void Delete();
  void Use() const { glUseProgram(name_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(name_, name); }
  GLuint name() const { return name_; }

 private:
  GLuint name_ = 0;
};

// The backend's shaders. The draw program takes positions already in clip space (the view volume's z
// from 0 to w, as the software rasteriser clips it) or a mesh's local positions with their matrix.
extern const char* const kGlesDrawVertex;
extern const char* const kGlesDrawFragment;
// The clears that are pictures: the sky by view elevation, and the AR camera image.
extern const char* const kGlesFullViewVertex;
extern const char* const kGlesSkyFragment;
extern const char* const kGlesCameraImageFragment;

}  // namespace lotus
