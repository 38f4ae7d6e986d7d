// obj2ebr: converts a Wavefront OBJ file into the demo's .ebr format.
//
//   obj2ebr [--no-uv] [--scale S] INPUT.obj OUTPUT.ebr
//
// --no-uv keys vertices on their positions alone, which keeps a surface
// closed across texture seams; use it for meshes the scenes deform along
// their normals (the sphere and torus are drawn with generated coordinates
// anyway). The scenes expect their model in mesh 0.
#include "assets/ObjImport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

int usage() {
    std::fprintf(stderr, "usage: obj2ebr [--no-uv] [--scale S] INPUT.obj OUTPUT.ebr\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    assets::ObjImportOptions options;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; ++arg) {
        if (std::strcmp(argv[arg], "--no-uv") == 0)
            options.ignoreTexCoords = true;
        else if (std::strcmp(argv[arg], "--scale") == 0 && arg + 1 < argc)
            options.scale = static_cast<float>(std::atof(argv[++arg]));
        else
            return usage();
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
