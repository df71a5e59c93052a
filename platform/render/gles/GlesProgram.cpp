/*
 * Compiles and links shader pairs into a program, and holds the GLSL sources the backend draws
 * with. Build compiles both stages, links them and takes the new program over only once it has
 * linked; on failure InfoLog turns the driver's log into the error text. All of it needs a current
 * context, deletion included. Of the sources, one pair draws geometry, while the full-view vertex
 * shader supplies the triangle for the sky and camera image fragments, which work from
 * gl_FragCoord alone.
 */
#include "platform/render/gles/GlesProgram.h"

#include <vector>

namespace lotus {

namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the closing zero and is 0 when there is no log. At least one zeroed
  // byte is kept, so the text read below is terminated either way.
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  if (program) glGetProgramInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  else glGetShaderInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  std::string s(text.data());
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s.empty() ? "(the driver gave no message)" : s;
}

// Returns a shader the caller must delete, or 0, which GL never gives to a shader.
GLuint Compile(GLenum stage, const std::string& source, std::string* error) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  // Null lengths mean the text runs to its terminating zero. GL copies it, so `source` need not
  // outlive the call.
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + InfoLog(shader, false);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GlesProgram::~GlesProgram() { Delete(); }

// A name of 0 makes a second call harmless. The destructor comes through here too, so after a lost
// context Forget must run first: in a new context the old number may belong to another program.
void GlesProgram::Delete() {
  if (name_ != 0) glDeleteProgram(name_);
  name_ = 0;
}

// Can be called again on a built program: a failure leaves the earlier one in use, a success
// replaces it, and uniform locations must then be asked for anew.
bool GlesProgram::Build(const std::string& vertexSource, const std::string& fragmentSource, std::string* error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (vs == 0) return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked here and go when the program is deleted, so neither outcome
  // of the link leaks them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    *error = "link: " + InfoLog(program, true);
    glDeleteProgram(program);
    return false;
  }
  if (name_ != 0) glDeleteProgram(name_);
  name_ = program;
  return true;
}

// The depth line turns the 0 to w range into GL's -w to w: with w = 2, z of 0, 1 and 2 becomes -2,
// 0 and 2. vWorldY is a dot product with the untransformed position, so uWorldY holds whichever
// matrix row yields the height.
const char* const kGlesDrawVertex = R"(#version 300 es
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
uniform vec4 uWorldY;
uniform vec4 uUvTransform;  // offset, scale: where the picture lies in its texture
out vec2 vUv;
out vec4 vColor;
out float vWorldY;
void main() {
  vec4 c = uMatrix * aPosition;
  gl_Position = vec4(c.x, c.y, 2.0 * c.z - c.w, c.w);
  vUv = uUvTransform.xy + aUv * uUvTransform.zw;
  vColor = aColor;
  vWorldY = dot(uWorldY, aPosition);
}
)";

// The clip test is written negated so that a height equal to uClipAbove, or one that is not a
// number, is discarded too. Vertex colours are clamped before tint and texture multiply them;
// uOpaque then overrides whatever alpha came out.
const char* const kGlesDrawFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
uniform vec4 uTint;
uniform bool uOpaque;
uniform float uClipAbove;
in vec2 vUv;
in vec4 vColor;
in float vWorldY;
out vec4 outColor;
void main() {
  if (!(vWorldY < uClipAbove)) discard;
  vec4 c = clamp(vColor, 0.0, 1.0) * uTint * texture(uTexture, vUv);
  if (uOpaque) c.a = 1.0;
  outColor = c;
}
)";

// One triangle without vertex buffers: vertices 0, 1 and 2 land on (-1,-1), (3,-1) and (-1,3). Its
// long edge passes through (1,1), so it covers the whole view with no seam. Draw it with three
// vertices.
const char* const kGlesFullViewVertex = R"(#version 300 es
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The software sky's own table, indexed the same way, so the two backends pick the same entry.
const char* const kGlesSkyFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uSky;
uniform vec2 uSize;
uniform vec2 uHalf;
uniform vec3 uElevation;  // the view's right, up and forward, vertical components
uniform bool uOrthographic;
out vec4 outColor;
void main() {
  float vx = (gl_FragCoord.x / uSize.x * 2.0 - 1.0) * uHalf.x;
  float vy = (gl_FragCoord.y / uSize.y * 2.0 - 1.0) * uHalf.y;
  float e = uOrthographic ? uElevation.z
                          : (uElevation.x * vx + uElevation.y * vy + uElevation.z) / sqrt(vx * vx + vy * vy + 1.0);
  e = clamp(e, -1.0, 1.0);
  int i = int((e + 1.0) * 0.5 * 1024.0 + 0.5);
  outColor = texelFetch(uSky, ivec2(i, 0), 0);
}
)";

// Scaled to cover the view and centred, nearest texel, as the software clear does.
const char* const kGlesCameraImageFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uImage;
uniform vec2 uOrigin;
uniform float uScale;
uniform ivec2 uImageSize;
out vec4 outColor;
void main() {
  ivec2 s = ivec2(uOrigin + gl_FragCoord.xy / uScale);
  outColor = texelFetch(uImage, clamp(s, ivec2(0), uImageSize - 1), 0);
}
)";

}  // namespace lotus
