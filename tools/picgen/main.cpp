// picgen: the disc's sprite atlases and pictures (see zu_picgen.h).
//
//   picgen DATA_DIR DISC_DIR WORK_DIR
#include "zu_disctool.h"
#include "zu_picgen.h"

// Only SourceError becomes a message that names a source file and line; any other exception leaves
// the lambda and reaches runtool.
int main(int argc, char** argv)
{
    return zu_disc::runtool(argc, argv, "picgen",
                            "Writes the sprite atlases, the sprite-set files, the levels' sprite-set and bitmap "
                            "lists, and the strap, disc-wait, loading and described pictures.",
                            {},
                            [](zu_disc::Tool& tool, const auto&) {
                                try {
                                    zu_picgen::run(tool);
                                } catch (const zu_picgen::SourceError& e) {
                                    // The line is 0 when the error concerns a whole file, such as
                                    // a source in the wrong folder.
                                    zu_disc::fail(e.file, e.line, e.what());
                                }
                            });
}
