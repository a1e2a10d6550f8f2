// quillmere-make-images: writes the effect's two image files, "bump.pcx" and "BUMPMAP.PCX",
// from the project's own pictures or the user's, or checks files made elsewhere.
#include "tools/make_images_run.h"

int main(int argc, char** argv) {
  return MakeImagesMain(argc, argv);
}
