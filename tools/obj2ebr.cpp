// obj2ebr: converts a Wavefront OBJ file into the demo's .ebr format.
//
//   obj2ebr [--no-uv] [--scale S] INPUT.obj OUTPUT.ebr
//   obj2ebr --help
//
// --no-uv keys vertices on their positions alone, which keeps a surface
// closed across texture seams; use it for meshes the scenes deform along
// their normals (the sphere and torus are drawn with generated coordinates
// anyway). The scenes expect their model in mesh 0.
#include "assets/ObjImport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: obj2ebr [--no-uv] [--scale S] INPUT.obj OUTPUT.ebr\n"
                      "  --no-uv    key vertices on their positions alone (keeps a deformed\n"
                      "             surface closed across texture seams)\n"
                      "  --scale S  multiply every position by the number S (default 1)\n"
                      "  --help     print this help\n");
}

int usage() {
    printUsage(stderr);
    return 2;
}

// S of --scale: a finite number other than 0.
bool parseScale(const char* text, float& scale) {
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value) || value == 0)
        return false;
    scale = static_cast<float>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    assets::ObjImportOptions options;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; ++arg) {
        if (std::strcmp(argv[arg], "--help") == 0 || std::strcmp(argv[arg], "-h") == 0) {
            printUsage(stdout);
            return 0;
        } else if (std::strcmp(argv[arg], "--no-uv") == 0) {
            options.ignoreTexCoords = true;
        } else if (std::strcmp(argv[arg], "--scale") == 0 && arg + 1 < argc) {
            if (!parseScale(argv[++arg], options.scale)) {
                std::fprintf(stderr, "obj2ebr: --scale needs a number other than 0, not '%s'\n",
                             argv[arg]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "obj2ebr: unknown option '%s'\n", argv[arg]);
            return usage();
        }
    }
    if (argc - arg != 2)
        return usage();
    std::ifstream in(argv[arg], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "obj2ebr: cannot read %s\n", argv[arg]);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<assets::EbrMesh> meshes;
    std::string error;
    if (!assets::importObj(text, options, meshes, error)) {
        std::fprintf(stderr, "obj2ebr: %s: %s\n", argv[arg], error.c_str());
        return 1;
    }
    if (meshes.empty()) {
        std::fprintf(stderr, "obj2ebr: %s has no faces\n", argv[arg]);
        return 1;
    }
    if (!assets::writeEbr(argv[arg + 1], meshes)) {
        std::fprintf(stderr, "obj2ebr: cannot write %s\n", argv[arg + 1]);
        return 1;
    }
    for (const assets::EbrMesh& mesh : meshes)
        std::printf("%s: mesh \"%s\": %d vertices, %d triangles\n", argv[arg + 1],
                    mesh.name.c_str(), mesh.vertexCount(), mesh.triangleCount());
    return 0;
}
