/*
 * Turns a movie list and a recipe text into finished movie streams and their sounds, all in
 * memory. The two parsers give the names and the sizes; the video and sound makers then work from
 * one recipe entry each and depend on nothing but its numbers, so equal recipes draw the same
 * frames and the same tune. Both makers write a temporary in-memory file under a fixed name, fetch
 * its bytes, read them back and remove the name again, so two calls of the same maker must not
 * overlap. An empty string means that a step or the read-back failed.
 */
#include "zu_moviegen.h"

#include <cstring>
#include <iterator>
#include <sstream>

#include "adpcm_encoder.h"
#include "zu_bitmap.h"
#include "zu_filememory.h"
#include "zu_toolkit.h"
#include "zu_sound.h"
#include "zu_videostream.h"

namespace {


// Whether the name is the upper-case text without regard to case.
bool upper(const std::string& name, const char* text)
{
    // Equal lengths keep text[i] in range below. Only name is folded, so text must be given in
    // upper case.
    if (name.size() != std::strlen(text)) return false;
    for (size_t i = 0; i < name.size(); i++) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != text[i]) return false;
    }
    return true;
}

}  // namespace

// Takes the first MOVIE_COUNT key and reads the keys after it by position, as pairs of file and
// memory flag; their names are not checked.
bool zu_moviegen_listed(const std::vector<zu_cfgckey>& keys, const std::string& filename,
                        std::vector<zu_cfgckey>* files, zu_cfgcerror* error)
{
    files->clear();
    size_t at = 0;
    while (at < keys.size() && !upper(keys[at].name, "MOVIE_COUNT")) at++;
    if (at == keys.size()) {
        *error = {filename, 0, "no MOVIE_COUNT key"};
        return false;
    }
    const std::string& text = keys[at].value;
    int count = 0;
    for (char c : text) {
        // Testing count before it is multiplied keeps it small: 10009 is the largest value that
        // passes, as 10010 reaches its last digit with count at 1001.
        if (c < '0' || c > '9' || count > 1000) {
            *error = {filename, keys[at].line, "MOVIE_COUNT \"" + text + "\" is not a count"};
            return false;
        }
        count = count * 10 + (c - '0');
    }
    // Empty text would pass the digit loop as 0, so it is refused here. With MOVIE_COUNT at index
    // 0 and a count of 2, five keys are needed.
    if (text.empty() || at + 1 + size_t(count) * 2 > keys.size()) {
        *error = {filename, keys[at].line,
                  "MOVIE_COUNT " + text + " needs a file and a memory flag per movie after it"};
        return false;
    }
    // Steps by two to pass over the flags: for at = 0 the files are keys 1, 3, 5 and so on.
    for (int i = 0; i < count; i++) files->push_back(keys[at + 1 + size_t(i) * 2]);
    return true;
}

// Reads one movie per line and stops at the first bad one; movies then still holds the entries
// before it.
bool zu_moviegen_parse(const std::string& text, const std::string& filename, std::vector<zu_moviegenmovie>* movies,
                       zu_cfgcerror* error)
{
    movies->clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto bad = [&](const std::string& reason) {
        *error = {filename, number, reason};
        return false;
    };
    while (std::getline(in, line)) {
        number++;
        // Without a '#', find gives npos and substr keeps the whole line. A line holding only a
        // remark becomes empty and is skipped, but still counts in number.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (w.size() != 4) return bad("expected \"<disc file> <width> <height> <seconds>\"");
        zu_moviegenmovie m;
        m.file = w[0];
        m.line = number;
        // The length test comes first because size() - 4 would wrap on a shorter name; it also
        // demands at least one character before ".vid".
        if (m.file.size() < 5 || m.file.compare(m.file.size() - 4, 4, ".vid") != 0)
            return bad("the movie \"" + m.file + "\" is not a \".vid\" file");
        int32_t* values[3] = {&m.width, &m.height, &m.seconds};
        const int32_t limits[3] = {ZU_MOVIEGEN_MAXSIDE, ZU_MOVIEGEN_MAXSIDE, ZU_MOVIEGEN_MAXSECONDS};
        for (int i = 0; i < 3; i++) {
            const std::string& s = w[size_t(i) + 1];
            int32_t v = 0;
            for (char c : s) {
                // Checking v before the multiplication bounds it to ten times the limit plus 9,
                // however many digits follow.
                if (c < '0' || c > '9' || v > limits[i]) return bad("\"" + s + "\" is not a whole number");
                v = v * 10 + (c - '0');
            }
            if (v < 1 || v > limits[i])
                return bad("\"" + s + "\" is outside 1.." + std::to_string(limits[i]));
            *values[i] = v;
        }
        for (const zu_moviegenmovie& other : *movies)
            if (other.file == m.file)
                return bad("the movie \"" + m.file + "\" is given twice (first on line " +
                           std::to_string(other.line) + ")");
        movies->push_back(m);
    }
    return true;
}

std::string zu_moviegen_soundname(const std::string& file)
{
    // A dot counts as an extension only after the last slash: "movies/intro.vid" gives
    // "movies/intro.snd", while "a.b/film" gives "a.b/film.snd".
    const size_t dot = file.rfind('.');
    const size_t slash = file.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + ".snd";
    return file.substr(0, dot) + ".snd";
}

namespace {

uint16_t rgb565(int32_t r, int32_t g, int32_t b)
{
    return uint16_t(((r & 31) << 11) | ((g & 63) << 5) | (b & 31));
}

// Frame f: a vertical gradient whose hue drifts, three bars sweeping across
// at their own speeds, and a light block crossing the picture diagonally.
void drawframe(zu_tbitmap* b, int32_t f)
{
    const int32_t w = zu_bitmap_getsizex(b), h = zu_bitmap_getsizey(b);
    uint8_t* p = zu_bitmap_getpicture(b);
    const int32_t box = (w < h ? w : h) / 6;
    // Both positions start at -box, wholly outside the picture, and wrap once past the far edge.
    // At 320x240 box is 40, so bx runs from -40 to 319: frame 51 gives 317, frame 52 gives -36.
    const int32_t bx = (f * 7) % (w + box) - box, by = (f * 5) % (h + box) - box;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // y * 24 / h is at most 23, so the blue term stays positive before the remainder is
            // taken.
            int32_t r = (y * 24 / h + f / 4) % 32, g = (x * 40 / w) % 64, bl = (31 - y * 24 / h + f / 2) % 32;
            for (int32_t bar = 0; bar < 3; ++bar) {
                // The bars move 6, 9 and 12 pixels per frame. Where they overlap the later bar
                // sets the green, and a bar at the edge is cut off, as d does not wrap.
                const int32_t centre = (f * (bar + 2) * 3 + bar * w / 3) % w;
                const int32_t d = x > centre ? x - centre : centre - x;
                if (d < w / 40 + 2) g = 63 - bar * 12;
            }
            if (x >= bx && x < bx + box && y >= by && y < by + box) {
                r = 31;
                g = 60;
                bl = 28;
            }
            const uint16_t v = rgb565(r, g, bl);
            // Rows are packed without padding, two bytes per pixel, low byte first.
            uint8_t* q = p + (int64_t(y) * w + x) * 2;
            q[0] = uint8_t(v);
            q[1] = uint8_t(v >> 8);
        }
    }
}

// The stream as read back: its size, rate, method and every frame.
bool readsback(const std::string& name, const std::string& bytes, const zu_moviegenmovie& m, int32_t frames)
{
    zu_filememory_directinstall(name.c_str(), bytes.data(), int32_t(bytes.size()));
    zu_tvideostream* s = zu_videostream_new();
    bool good = s && zu_videostream_open(s, name.c_str(), ZU_VIDEOSTREAM_READ) == 1;
    zu_tbitmap* b = good ? zu_videostream_getbitmap(s) : nullptr;
    good = good && b && zu_bitmap_getsizex(b) == m.width && zu_bitmap_getsizey(b) == m.height &&
           zu_videostream_getframepersecond(s) == ZU_MOVIEGEN_FPS && zu_videostream_getnbframe(s) == frames &&
           s->videocrunch == ZU_MOVIEGEN_METHOD;
    // Each read must return the next frame number from 0; the first mismatch ends the loop, and
    // the clean-up below still runs.
    for (int32_t f = 0; good && f < frames; ++f) good = zu_videostream_read(s) == f;
    if (s) {
        zu_videostream_close(s);
        zu_videostream_free(s);
    }
    zu_filememory_uninstall(name.c_str());
    return good;
}

// A triangle wave of the period (samples) at the amplitude.
int16_t triangle(int32_t i, int32_t period, int32_t amplitude)
{
    // Rises from -amplitude to its peak at half the period and falls back. Period 84 at 8000 gives
    // -8000 at phase 0, 0 at 21 and 8000 at 42. An odd period overshoots a little, as half rounds
    // down: 75 peaks at 8432. The period must be at least 2, or half is zero.
    const int32_t phase = i % period, half = period / 2;
    const int32_t up = phase < half ? phase : period - phase;
    return int16_t(up * 2 * amplitude / half - amplitude);
}

}  // namespace

std::string zu_moviegen_video(const zu_moviegenmovie& m)
{
    const int32_t frames = m.seconds * ZU_MOVIEGEN_FPS;
    const std::string name = "zu_moviegen.vid";
    zu_tvideostream* s = zu_videostream_new();
    if (!s) return {};
    zu_videostream_setsizex(s, m.width);
    zu_videostream_setsizey(s, m.height);
    zu_videostream_setvideocrunch(s, ZU_MOVIEGEN_METHOD);
    zu_videostream_setframepersecond(s, ZU_MOVIEGEN_FPS);
    zu_filememory_directcreate(name.c_str());
    bool good = zu_videostream_open(s, name.c_str(), ZU_VIDEOSTREAM_WRITE) == 1;
    zu_tbitmap* picture = good ? zu_bitmap_create("moviegen", m.width, m.height, 16) : nullptr;
    good = good && picture && zu_bitmap_getpicture(picture);
    for (int32_t f = 0; good && f < frames; ++f) {
        drawframe(picture, f);
        zu_videostream_setbitmap(s, picture);
        // A write must return the number of the frame just drawn; anything else ends the loop and
        // discards the stream.
        good = zu_videostream_write(s) == f;
    }
    zu_bitmap_free(picture);
    zu_videostream_close(s);
    zu_videostream_free(s);
    // Fetched after the close and before the name is removed, since memoryfile finds the file by
    // name.
    std::string bytes = good ? zu_tool::memoryfile(name.c_str()) : std::string();
    zu_filememory_uninstall(name.c_str());
    // The name is free again by now, because readsback installs the bytes under it once more.
    if (bytes.empty() || !readsback(name, bytes, m, frames)) return {};
    return bytes;
}

std::string zu_moviegen_sound(const zu_moviegenmovie& m)
{
    // A tune of eighth notes (0.25 s), its periods in samples at 22,050 Hz.
    static const int32_t periods[] = {84, 75, 67, 63, 56, 63, 67, 75, 84, 100, 84, 67};
    const int32_t samples = m.seconds * ZU_MOVIEGEN_SOUNDRATE;
    const int32_t note = ZU_MOVIEGEN_SOUNDRATE / 4;
    std::vector<int16_t> pcm(size_t(samples), 0);
    for (int32_t i = 0; i < samples; ++i) {
        const int32_t n = i / note, within = i % note;
        // The last 400 samples of a note fall from 8000 by 20 a sample, to 20 at the final one, so
        // the change of period happens near silence.
        const int32_t fade = within < note - 400 ? 8000 : 8000 * (note - within) / 400;
        // The twelve periods repeat every twelve notes, about 3 seconds. The phase comes from i,
        // not from the start of the note.
        pcm[size_t(i)] = triangle(i, periods[n % int32_t(std::size(periods))], fade);
    }
    const std::vector<uint8_t> image =
        adpcmEncode(pcm.data(), pcm.size(), uint32_t(ZU_MOVIEGEN_SOUNDRATE), false, 0);
    // The image is stored as 16-bit samples, so an odd byte count could not be held exactly.
    if (image.empty() || image.size() % 2 != 0) return {};
    const std::string name = "zu_moviegen.snd";
    // The sample count is half the image's bytes: 1,000 bytes become 500 samples, which the copy
    // below fills.
    zu_tsound* sound = zu_sound_create(name.c_str(), ZU_MOVIEGEN_SOUNDRATE, 0, int32_t(image.size() / 2));
    if (!sound) return {};
    std::memcpy(zu_sound_getbuffer(sound), image.data(), image.size());
    zu_filememory_directcreate(name.c_str());
    zu_sound_save(sound, name.c_str());
    zu_sound_free(sound);
    std::string bytes = zu_tool::memoryfile(name.c_str());
    zu_tsound* back = bytes.empty() ? nullptr : zu_sound_load(name.c_str());
    // The null test comes first, as back is null when no bytes were fetched. The loaded buffer
    // must equal the encoded image byte for byte.
    const bool good = back && zu_sound_getfreq(back) == ZU_MOVIEGEN_SOUNDRATE &&
                      zu_sound_getnbsample(back) == int32_t(image.size() / 2) &&
                      std::memcmp(zu_sound_getbuffer(back), image.data(), image.size()) == 0;
    zu_sound_free(back);
    zu_filememory_uninstall(name.c_str());
    return good ? bytes : std::string();
}
