// moviegen: the start-up movies config/Movies.cfg lists, each with its sound
// (see zu_moviegen.h).
#include <map>

#include "zu_disctool.h"
#include "zu_moviegen.h"

// Checks the two inputs against each other in both directions: a listed movie needs a recipe line,
// and a recipe line must be listed. Names match by exact text, case included. The code after each
// fail relies on it not returning, since it->second would otherwise be read from end().
int main(int argc, char** argv)
{
    return zu_disc::runtool(
        argc, argv, "moviegen", "Writes the start-up movies config/Movies.cfg lists, each with its sound.", {},
        [](zu_disc::Tool& t, const auto&) {
            const std::string listname = "cfg/config/Movies.cfgs", recipes = "movies/movies.txt";
            zu_cfgcresult list = zu_cfgc_parse(t.readsource(listname), listname);
            if (!list.ok) zu_disc::fail(list.error.file, list.error.line, list.error.reason);
            std::vector<zu_cfgckey> files;
            std::vector<zu_moviegenmovie> movies;
            zu_cfgcerror error;
            if (!zu_moviegen_listed(list.keys, listname, &files, &error) ||
                !zu_moviegen_parse(t.readsource(recipes), recipes, &movies, &error))
                zu_disc::fail(error.file, error.line, error.reason);
            // Holds pointers into movies, so that vector must not grow or be replaced from here
            // on.
            std::map<std::string, const zu_moviegenmovie*> byname;
            for (const zu_moviegenmovie& m : movies) byname[m.file] = &m;
            std::map<std::string, bool> used;
            for (const zu_cfgckey& f : files) {
                auto it = byname.find(f.value);
                if (it == byname.end())
                    zu_disc::fail(listname, f.line, "the movie \"" + f.value + "\" has no line in " + recipes);
                // A movie listed twice is made once; used[] enters a new name as false.
                if (used[f.value]) continue;
                used[f.value] = true;
                const zu_moviegenmovie& m = *it->second;
                std::string video = zu_moviegen_video(m), sound = zu_moviegen_sound(m);
                // Both results are checked before either is written, so a movie is not written
                // without its sound.
                if (video.empty() || sound.empty())
                    zu_disc::fail(recipes, m.line, "the writers could not make \"" + m.file + "\" and its sound");
                t.write(m.file, video);
                t.write(zu_moviegen_soundname(m.file), sound);
            }
            // Runs last, so an unlisted recipe is reported only after the listed movies went to
            // t.write.
            for (const zu_moviegenmovie& m : movies)
                if (!used[m.file]) zu_disc::fail(recipes, m.line, "\"" + m.file + "\" is not in " + listname);
        });
}
