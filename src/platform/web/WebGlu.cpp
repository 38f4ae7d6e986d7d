// The GLU calls the demo makes, for the browser, where gl4es gives GL but
// no GLU: the matrices of gluPerspective, gluLookAt and gluOrtho2D, and
// gluScaleImage and gluBuild2DMipmaps for unsigned bytes, working as the
// GLU of the Linux build does (sizes rounded to a nearby power of two,
// area-weighted scaling, 2 x 2 averages for each smaller level), so the
// textures match the native build's.
//
// PLATFORM
//   A web browser, through gl4es's GL 1.x over WebGL 1.
//
// LIMITATIONS
//   Only what the demo calls: unsigned bytes, the formats in componentsOf.
//
// DEPENDENCIES
//   gl4es (the GL calls it makes); the system's GL and GLU headers, for
//   the types and the declarations these definitions match.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <vector>

namespace {

// Bytes per pixel for each format the demo passes; any other format counts as one byte.
int componentsOf(GLenum format) {
    switch (format) {
    case GL_RGBA:
        return 4;
    case GL_RGB:
        return 3;
    case GL_LUMINANCE_ALPHA:
        return 2;
    default:
        return 1;
    }
}

// The power of two GLU rounds a size to: 3 x 2^n rounds up, everything else down.
GLint nearestPower(GLuint value) {
    // Each shift halves the value and doubles the result. The check for 3 means a value whose two
    // top bits are both set rounds up: 6 and 7 give 8, 12 to 15 give 16, while 5 gives 4 and 300
    // gives 256.
    GLint power = 1;
    if (value == 0)
        return 1;
    for (;;) {
        if (value == 1)
            return power;
        if (value == 3)
            return power * 4;
        value >>= 1;
        power *= 2;
    }
}

// Row length in bytes under an alignment.
std::size_t rowBytes(int width, int components, int alignment) {
    const std::size_t bytes = static_cast<std::size_t>(width) * components;
    // Pads to the next multiple of the alignment: 3 RGB pixels are 9 bytes, padded to 12 under
    // alignment 4.
    return (bytes + alignment - 1) / alignment * alignment;
}

// Each output pixel is the average of the input area it covers, partly
// covered input pixels weighted by the part.
void scaleArea(int components, int widthIn, int heightIn, const GLubyte* in, std::size_t inRow,
               int widthOut, int heightOut, GLubyte* out) {
    // Input pixels per output pixel on each axis: shrinking 4 to 2 gives 2, enlarging 2 to 4 gives
    // 0.5.
    const float convy = static_cast<float>(heightIn) / heightOut;
    const float convx = static_cast<float>(widthIn) / widthOut;
    const float halfY = convy / 2;
    const float halfX = convx / 2;
    float totals[4];
    for (int i = 0; i < heightOut; ++i) {
        const float yCentre = convy * (i + 0.5f);
        // When shrinking, the window spans convy input rows around the centre. When enlarging, it
        // is one input pixel wide, so neighbouring source pixels blend.
        const float lowY = heightIn > heightOut ? yCentre - halfY : yCentre - 0.5f;
        const float highY = heightIn > heightOut ? yCentre + halfY : yCentre + 0.5f;
        for (int j = 0; j < widthOut; ++j) {
            const float xCentre = convx * (j + 0.5f);
            const float lowX = widthIn > widthOut ? xCentre - halfX : xCentre - 0.5f;
            const float highX = widthIn > widthOut ? xCentre + halfX : xCentre + 0.5f;
            float area = 0;
            for (int k = 0; k < components; ++k)
                totals[k] = 0;
            // Walks the window one input cell at a time. The first and last cells may be partial,
            // and after the first, y snaps to the next integer.
            float y = lowY;
            int yInt = static_cast<int>(std::floor(y));
            while (y < highY) {
                // Rows outside the image wrap to the opposite edge: row -1 reads row heightIn - 1.
                const int yIndex = (yInt + heightIn) % heightIn;
                const float yPart = highY < yInt + 1 ? highY - y : yInt + 1 - y;
                float x = lowX;
                int xInt = static_cast<int>(std::floor(x));
                while (x < highX) {
                    // For widthIn 2 to widthOut 4, pixel 0's window is -0.75 to 0.75. It takes
                    // 0.75 of input pixel 1 (wrapped) and 0.75 of pixel 0, for an area of 1.5.
                    const int xIndex = (xInt + widthIn) % widthIn;
                    const float xPart = highX < xInt + 1 ? highX - x : xInt + 1 - x;
                    const float part = xPart * yPart;
                    area += part;
                    const GLubyte* pixel = in + yIndex * inRow + xIndex * components;
                    for (int k = 0; k < components; ++k)
                        totals[k] += pixel[k] * part;
                    ++xInt;
                    x = static_cast<float>(xInt);
                }
                ++yInt;
                y = static_cast<float>(yInt);
            }
            // The output is written tightly packed, with rows of widthOut * components bytes and
            // no alignment padding.
            GLubyte* pixel = out + (static_cast<std::size_t>(i) * widthOut + j) * components;
            for (int k = 0; k < components; ++k)
                pixel[k] = static_cast<GLubyte>((totals[k] + 0.5f) / area);
        }
    }
}

// The next mipmap level of a tightly packed image: 2 x 2 averages (2 x 1
// where one side is already 1).
void halve(int components, int width, int height, const GLubyte* in, GLubyte* out) {
    const int halfWidth = width > 1 ? width / 2 : 1;
    const int halfHeight = height > 1 ? height / 2 : 1;
    // A side of 1 gets a zero step, so the same source pixel stands in for the missing neighbour
    // on that side.
    const int dx = width > 1 ? components : 0;
    const std::size_t dy = height > 1 ? static_cast<std::size_t>(width) * components : 0;
    for (int i = 0; i < halfHeight; ++i)
        for (int j = 0; j < halfWidth; ++j) {
            // The source is the top-left of the 2 x 2 block, stepping two pixels on each axis that
            // is longer than 1.
            const GLubyte* s = in + (static_cast<std::size_t>(i) * (height > 1 ? 2 : 1) * width +
                                     j * (width > 1 ? 2 : 1)) *
                                        components;
            GLubyte* d = out + (static_cast<std::size_t>(i) * halfWidth + j) * components;
            for (int k = 0; k < components; ++k) {
                // Adding 2 rounds the four-sample mean: 1, 2, 2, 2 gives (7 + 2) / 4 = 2.
                if (dx && dy)
                    d[k] = static_cast<GLubyte>(
                        (s[k] + s[k + dx] + s[k + dy] + s[k + dy + dx] + 2) / 4);
                else
                    d[k] = static_cast<GLubyte>((s[k] + s[k + dx + dy]) / 2);
            }
        }
}

GLint unpackAlignment() {
    // Asks GL for the current unpack alignment and uses 4 when it reports a non-positive value.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    return alignment > 0 ? alignment : 4;
}

} // namespace

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    glOrtho(left, right, bottom, top, -1.0, 1.0);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    // Half the vertical field in radians: fovy 90 gives pi/4, whose cotangent is 1.
    const double radians = fovy / 2 * M_PI / 180;
    const double depth = zFar - zNear;
    const double sine = std::sin(radians);
    // A zero depth range, a zero sine or a zero aspect would divide by zero, so the current matrix
    // is left untouched.
    if (depth == 0 || sine == 0 || aspect == 0)
        return;
    const double cotangent = std::cos(radians) / sine;
    // Column-major, as glMultMatrixf takes it. m[11] = -1 puts -z into w for the perspective
    // divide.
    GLfloat m[16] = {};
    m[0] = static_cast<GLfloat>(cotangent / aspect);
    m[5] = static_cast<GLfloat>(cotangent);
    m[10] = static_cast<GLfloat>(-(zFar + zNear) / depth);
    m[11] = -1;
    m[14] = static_cast<GLfloat>(-2 * zNear * zFar / depth);
    glMultMatrixf(m);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                        static_cast<float>(centerZ - eyeZ)};
    const float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
    auto normalise = [](float* v) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length == 0)
            return;
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
    };
    auto cross = [](const float* a, const float* b, float* result) {
        result[0] = a[1] * b[2] - a[2] * b[1];
        result[1] = a[2] * b[0] - a[0] * b[2];
        result[2] = a[0] * b[1] - a[1] * b[0];
    };
    normalise(forward);
    float side[3];
    // side = forward x up, then upward = side x forward. This rebuilds an up vector at right
    // angles to both, even when the given up is not.
    cross(forward, up, side);
    normalise(side);
    float upward[3];
    cross(side, forward, upward);
    // Written column by column: the matrix's rows are side, upward and -forward, so the camera
    // looks down -z.
    GLfloat m[16] = {side[0], upward[0], -forward[0], 0, side[1], upward[1], -forward[1], 0,
                     side[2], upward[2], -forward[2], 0, 0,       0,         0,           1};
    glMultMatrixf(m);
    // Multiplied after the rotation, so vertices are moved by -eye first and the eye sits at the
    // origin before rotating.
    glTranslatef(static_cast<GLfloat>(-eyeX), static_cast<GLfloat>(-eyeY),
                 static_cast<GLfloat>(-eyeZ));
}

GLint gluScaleImage(GLenum format, GLsizei widthIn, GLsizei heightIn, GLenum typeIn,
                    const void* dataIn, GLsizei widthOut, GLsizei heightOut, GLenum typeOut,
                    GLvoid* dataOut) {
    // Only unsigned bytes are handled; any other type is refused before touching the data.
    if (typeIn != GL_UNSIGNED_BYTE || typeOut != GL_UNSIGNED_BYTE)
        return GLU_INVALID_ENUM;
    if (widthIn <= 0 || heightIn <= 0 || widthOut <= 0 || heightOut <= 0)
        return GLU_INVALID_VALUE;
    const int components = componentsOf(format);
    // Input rows are padded under the current unpack alignment, and the output is written tightly
    // packed. Returns 0 on success.
    scaleArea(components, widthIn, heightIn, static_cast<const GLubyte*>(dataIn),
              rowBytes(widthIn, components, unpackAlignment()), widthOut, heightOut,
              static_cast<GLubyte*>(dataOut));
    return 0;
}

GLint gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const void* data) {
    if (type != GL_UNSIGNED_BYTE)
        return GLU_INVALID_ENUM;
    if (width <= 0 || height <= 0)
        return GLU_INVALID_VALUE;
    // 2048 is kept only if GL leaves the value unwritten; otherwise GL_MAX_TEXTURE_SIZE caps each
    // side.
    GLint largest = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    GLint levelWidth = nearestPower(static_cast<GLuint>(width));
    GLint levelHeight = nearestPower(static_cast<GLuint>(height));
    // Each side is halved until it fits the limit, after rounding to a power of two.
    while (levelWidth > largest)
        levelWidth /= 2;
    while (levelHeight > largest)
        levelHeight /= 2;
    const int components = componentsOf(format);
    std::vector<GLubyte> level(static_cast<std::size_t>(levelWidth) * levelHeight * components);
    // Level 0 is area-scaled from the caller's image to the rounded size, even when the size
    // already matches.
    scaleArea(components, width, height, static_cast<const GLubyte*>(data),
              rowBytes(width, components, unpackAlignment()), levelWidth, levelHeight,
              level.data());
    const GLint alignment = unpackAlignment();
    // Every level here is tightly packed, so the alignment is set to 1 for the uploads and the
    // caller's value is restored after.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<GLubyte> next;
    // Uploads and then halves until 1 x 1 has been uploaded. For 256 x 64 that is 9 levels; the
    // height stays 1 from 4 x 1 on.
    for (GLint index = 0;; ++index) {
        glTexImage2D(target, index, internalFormat, levelWidth, levelHeight, 0, format, type,
                     level.data());
        if (levelWidth == 1 && levelHeight == 1)
            break;
        const GLint nextWidth = levelWidth > 1 ? levelWidth / 2 : 1;
        const GLint nextHeight = levelHeight > 1 ? levelHeight / 2 : 1;
        next.resize(static_cast<std::size_t>(nextWidth) * nextHeight * components);
        halve(components, levelWidth, levelHeight, level.data(), next.data());
        // Swapping buffers reuses both vectors' storage, so each level allocates no more than
        // resize needs.
        level.swap(next);
        levelWidth = nextWidth;
        levelHeight = nextHeight;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return 0;
}
