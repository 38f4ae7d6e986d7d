// One GL 2D texture made from one picture file when the Texture is built.
//
// The file's extension picks the loader: "png" in any case goes to the PNG
// loader (one image level, linear filters, RGBA when the file has alpha);
// every other file is decoded as JPEG and uploaded as RGB with a full
// mipmap chain. A file that cannot be loaded leaves textureId 0 and size 0,
// which bind treats as "no texture"; a JPEG failure has already shown
// "Unable to load JPG File!", a PNG failure shows nothing.
//
// A picture the given ImagePreload has decoded is taken from it and only
// uploaded; anything else (or everything, with no preload) is read from the
// file here.
//
// Building needs a current GL context and leaves the new texture bound.
// The GL texture is never deleted: it lives as long as the context.
#pragma once

class ImagePreload;

class Texture {
  public:
    // preload, when given, is asked first for the decoded picture; it need
    // not outlive the constructor.
    explicit Texture(const char* path, ImagePreload* preload = nullptr);
    // No picture: name 0 and size 0, for a caller that makes the GL texture
    // itself and sets textureId.
    Texture() = default;
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Wrap mode GL_CLAMP on both axes (binds the texture).
    virtual void clamp();
    // Wrap mode GL_REPEAT on both axes (binds the texture); the mode it loads with.
    virtual void repeat();
    // Turns 2D texturing on with this texture bound; pair with unbind.
    virtual void bind();
    // Turns 2D texturing off; the texture stays bound.
    virtual void unbind();

    // Whether path goes to the PNG loader: the extension starts after the
    // first '.' anywhere in the path, directory names included, and must be
    // "png" ignoring case.
    static bool usesPngLoader(const char* path);

    unsigned int textureId = 0; // GL texture name, 0 when nothing loaded
    int width = 0;              // of the picture in the file, before any scaling
    int height = 0;

  private:
    void load(const char* path, ImagePreload* preload);
    void loadPng(const char* path, ImagePreload* preload);
    void loadJpegFile(const char* path, ImagePreload* preload);
};
