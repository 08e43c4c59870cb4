// catgen: the catalogues (exercises, advised sets, musics, choreographies,
// rooms) from the table data/catalogue/catalogue.cat, as nested sources for
// cfgc and hand-over lists for the forge and soundgen (zu_catgen.h).
#include "zu_catgen.h"
#include "zu_disctool.h"

int main(int argc, char** argv)
{
    // The lambda does all of this tool's own work: it reads one table and hands the parsed
    // catalogue to seven text builders.
    return zu_disc::runtool(argc, argv, "catgen", "Writes the game's catalogues from the catalogue table.", {},
                            [](zu_disc::Tool& t, const auto&) {
                                const std::string source = "catalogue/catalogue.cat";
                                zu_catgencatalogue c;
                                zu_catgenerror error;
                                // The table is parsed and checked in full before the first of the
                                // writes below, so no output is built from a table that broke a
                                // rule.
                                if (!zu_catgen_parse(t.readsource(source), &c, &error))
                                    zu_disc::fail(t.datapath(source).string(), error.line, error.reason);
                                // The four .cfgs paths must stay under cfg/, where cfgc collects
                                // its sources and turns "cfg/<path>.cfgs" into "<path>.cfgb".
                                t.writework("cfg/config/Exercises/Exercises.cfgs", zu_catgen_exercisesource(c));
                                t.writework("cfg/config/Exercises/AdvisedExercisesList.cfgs",
                                            zu_catgen_advisedsource(c));
                                t.writework("cfg/config/Music/Music.cfgs", zu_catgen_musicsource(c));
                                t.writework("cfg/config/Workout/DanseChore.cfgs", zu_catgen_choresource(c));
                                // The three lists stay outside cfg/, so cfgc does not collect
                                // them.
                                t.writework("catalogue/animations.txt", zu_catgen_animationlist(c));
                                t.writework("catalogue/sounds.txt", zu_catgen_soundlist(c));
                                t.writework("catalogue/rooms.txt", zu_catgen_roomlist(c));
                            });
}
