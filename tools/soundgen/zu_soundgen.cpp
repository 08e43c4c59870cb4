// Every named sound and the levels' sound lists (zu_soundgen.h).
#include "zu_soundgen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "adpcm_encoder.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_sound.h"

// These names are both the level folders a sound list may lie in and the keys of the lists made,
// so a name added here also adds a Sounds.cfgb. The array's size must follow.
const char* const zu_soundgen_levels[7] = {"Menu", "Beach", "Yacht", "Loft1", "Loft2", "Flat", "Dance"};
const char* const zu_soundgen_voicelanguages[5] = {"FR", "EN", "DE", "ES", "IT"};

namespace {

// Thrown from the row callbacks of readlines, which catches it and turns it into the caller's
// zu_soundgenerror; it does not leave this file.
struct Fault {
    int line;
    std::string reason;
};

// The styles a sound list may ask for. The music and dance styles are absent because only the
// catalogue's parser sets them. Each one needs its branch in build: a style without one would pass
// the check and come out silent.
const char* const kStyles[] = {"chime", "fall", "beep", "click", "count", "buzz", "wash", "hum", "pulse", "speech"};

bool isstyle(const std::string& s)
{
    for (const char* k : kStyles)
        if (s == k) return true;
    return false;
}

// Neither "/" nor "." is allowed, since the name becomes a file name inside its folder.
bool isname(const std::string& s)
{
    if (s.empty() || s.size() > size_t(ZU_SOUNDGEN_NAMESIZE)) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// A music file name or path: a name with "/" and "." allowed, staying inside
// the sound folder.
bool ispath(const std::string& s)
{
    // Two dots in a row are refused anywhere, so "a..b" fails as well as "../a".
    if (s.empty() || s.size() > 200 || s.front() == '/' || s.find("..") != std::string::npos) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == '.' || c == '-')) return false;
    return true;
}

double toseconds(const std::string& t, int line, double low, double high)
{
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The range test is written as a negation so that NaN, which fails both comparisons, is
    // refused. Text left after the number, as in "2s", is refused too. In the message a low of
    // 0.05 prints as "0.050000" cut to four characters, "0.05".
    if (!end || *end || !(v >= low && v <= high))
        throw Fault{line, "bad length \"" + t + "\" (seconds, " + std::to_string(int(low * 100) / 100.0).substr(0, 4) +
                              " to " + std::to_string(int(high)) + ")"};
    return v;
}

// Calls row with the words of each line that has some, with "#" starting a comment anywhere in the
// line. Blank and comment lines are still counted, so numbers match the file from 1. The first
// fault ends the reading.
template <class Row>
bool readlines(const std::string& text, zu_soundgenerror* error, Row row)
{
    try {
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        while (std::getline(in, raw)) {
            ++number;
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            const size_t hash = raw.find('#');
            std::istringstream words(hash == std::string::npos ? raw : raw.substr(0, hash));
            std::vector<std::string> t;
            std::string w;
            while (words >> w) t.push_back(w);
            if (!t.empty()) row(t, number);
        }
    } catch (const Fault& f) {
        if (error) *error = zu_soundgenerror{f.line, f.reason};
        return false;
    }
    return true;
}

// ---- building sounds with the sound module's operations -------------------------

int32_t samplesof(double seconds) { return int32_t(std::llround(seconds * ZU_SOUNDGEN_RATE)); }

// Sample index of beat k at the catalogue's tempo.
int32_t beatsample(int64_t k)
{
    // Each beat is computed from the start and rounded, not added up from a rounded beat length,
    // so errors do not pile up. At a rate of 32000 and a tempo of 130, for instance, beat 1 is at
    // 14769 and beat 3 at 44308, where three rounded beats would give 44307. The product needs 64
    // bits for long sounds.
    const int64_t num = k * int64_t(ZU_SOUNDGEN_RATE) * 60;
    return int32_t((num + ZU_SOUNDGEN_TEMPO / 2) / ZU_SOUNDGEN_TEMPO);
}

// A length of zero or less becomes one sample, so callers may pass a remainder that has run out.
// The caller owns the sound: mixat, samplesout or zu_sound_free ends it.
zu_tsound* blank(int32_t samples) { return zu_sound_create("soundgen", ZU_SOUNDGEN_RATE, 0, samples > 0 ? samples : 1); }

// Shapes a sound's level: a linear rise over attack samples, then a fall to
// silence by the power (0 keeps the level, 1 falls linearly, 2 and more fall
// faster).
void envelope(zu_tsound* s, int32_t attack, int power)
{
    const int32_t n = zu_sound_getnbsample(s);
    for (int32_t i = 0; i < n; ++i) {
        // Rise and fall multiply. With 100 samples, an attack of 10 and power 1, sample 5 gets 0.5
        // x 0.95 = 0.475. An attack starts the sound at zero, and the fall ends at a small
        // remainder, here 1/100, not at zero.
        double g = 1.0;
        if (attack > 0 && i < attack) g = double(i) / double(attack);
        if (power > 0) g *= std::pow(double(n - i) / double(n), double(power));
        int32_t l = 0, r = 0;
        zu_sound_getsample(s, i, &l, &r);
        zu_sound_setsample(s, i, int32_t(std::lround(l * g)), int32_t(std::lround(r * g)));
    }
}

// A note: a sine (with a quieter square over it when bright) of the length,
// shaped.
zu_tsound* note(double hz, int32_t samples, double amplitude, int32_t attack, int power, bool bright = false)
{
    // The square lies an octave above the sine at 15% of its amplitude. The caller owns the
    // result, which is usually handed straight to mixat.
    zu_tsound* s = blank(samples);
    zu_sound_generatesinus(s, float(hz), float(amplitude));
    if (bright) zu_sound_generatesquare(s, float(hz * 2.0), float(amplitude * 0.15));
    envelope(s, attack, power);
    return s;
}

// Noise from a fixed generator (the same samples on every build).
zu_tsound* noise(int32_t samples, double amplitude, uint32_t seed, int smoothing)
{
    zu_tsound* s = blank(samples);
    uint32_t x = seed * 2654435761u + 12345u;
    for (int32_t i = 0; i < samples; ++i) {
        // The unsigned arithmetic wraps at 32 bits by design. The upper 16 bits are used because
        // the low bits of such a generator repeat after few steps.
        x = x * 1664525u + 1013904223u;
        const int32_t v = int32_t((x >> 16) & 0xFFFF) - 32768;
        // v runs from -32768 to 32767, so the result stays within the amplitude. The right value
        // is 0 as samplesout takes a single 16-bit value per sample.
        zu_sound_setsample(s, i, int32_t(v * amplitude / 32768.0), 0);
    }
    for (int k = 0; k < smoothing; ++k) zu_sound_smoothmore(s);
    return s;
}

// Adds source into destination from sample at on (what falls outside is
// dropped); frees the source.
void mixat(zu_tsound* destination, int32_t at, zu_tsound* source)
{
    // Takes ownership of the source, which must not be used afterwards nor be the destination
    // itself. Dropping what falls outside lets callers start notes near the end without trimming
    // them.
    const int32_t n = zu_sound_getnbsample(source), m = zu_sound_getnbsample(destination);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = at + i;
        if (j < 0) continue;
        if (j >= m) break;
        int32_t a = 0, b = 0, c = 0, d = 0;
        zu_sound_getsample(destination, j, &a, &b);
        zu_sound_getsample(source, i, &c, &d);
        zu_sound_setsample(destination, j, a + c, b + d);
    }
    zu_sound_free(source);
}

std::vector<int16_t> samplesout(zu_tsound* s)
{
    // Copies two bytes per sample, then frees the sound, so the buffer must not be read after
    // this.
    const int32_t n = zu_sound_getnbsample(s);
    std::vector<int16_t> out(static_cast<size_t>(n));
    if (n > 0) std::memcpy(out.data(), zu_sound_getbuffer(s), size_t(n) * 2);
    zu_sound_free(s);
    return out;
}

// Three notes in a row over the length.
void arpeggio(zu_tsound* s, double hz, const double (&ratios)[3], double amplitude)
{
    // The first two notes ring half a third into the next one, and the last takes the remainder.
    // For 1000 samples the notes start at 0, 333 and 666 and last 499, 499 and 334, ending exactly
    // at 1000.
    const int32_t n = zu_sound_getnbsample(s), third = n / 3;
    for (int k = 0; k < 3; ++k) {
        const int32_t len = k == 2 ? n - 2 * third : third + third / 2;
        mixat(s, k * third, note(hz * ratios[k], len, amplitude, 80, 2, true));
    }
}

// Frequencies rounded so that a whole number of cycles fills the loop.
double cyclesfit(double hz, int32_t samples)
{
    // For 100.3 Hz over 2 seconds, 200.6 cycles round to 201, which gives 100.5 Hz. At least one
    // cycle is kept, so a very low pitch in a short loop is raised. The sample count must be above
    // zero.
    const double seconds = double(samples) / ZU_SOUNDGEN_RATE;
    const double cycles = std::max(1.0, std::round(hz * seconds));
    return cycles / seconds;
}

// One kick drum: a low thump with a click on top.
void kick(zu_tsound* s, int32_t at, double amplitude)
{
    // The lengths are in samples and do not follow the tempo.
    mixat(s, at, note(62.0, 2600, amplitude, 24, 3));
    mixat(s, at, note(180.0, 300, amplitude * 0.35, 8, 2));
}

void hat(zu_tsound* s, int32_t at, double amplitude, uint32_t seed)
{
    // No smoothing, to keep the noise sharp, and a steep fall to make it short. Callers pass a
    // different seed per beat so that the hats do not all sound alike.
    zu_tsound* h = noise(420, amplitude, seed, 0);
    envelope(h, 4, 3);
    mixat(s, at, h);
}

// The chord roots of the four bars of a phrase (semitone steps from the key):
// I, V, vi, IV, and for the odd variants I, vi, IV, V.
double chordroot(double key, int bar, int variant)
{
    static const int stepsA[4] = {0, 7, 9, 5};
    static const int stepsB[4] = {0, 9, 5, 7};
    const int* steps = variant % 2 ? stepsB : stepsA;
    // The second addition keeps the index within 0 to 3 even for a negative bar: -1 gives 3. With
    // a key of 110 Hz and variant 0, bar 1 is 7 semitones up, about 164.8 Hz.
    const int step = steps[((bar % 4) + 4) % 4];
    return key * std::pow(2.0, step / 12.0);
}

// Beats first to last (exclusive) of a music at the key: a kick on every beat
// (when kicks), a hat between beats, a bass note on every beat and a chord
// over every bar of four beats.
void groove(zu_tsound* s, int first, int last, double key, int variant, bool kicks, double level)
{
    // A chord begins only on a beat divisible by four, so a range that starts inside a bar has
    // none until the next bar. Notes that reach past the sound's end are cut by mixat.
    for (int b = first; b < last; ++b) {
        const int32_t at = beatsample(b), next = beatsample(b + 1), len = next - at;
        const int bar = b / 4;
        const double root = chordroot(key, bar, variant);
        if (kicks) kick(s, at, 12000.0 * level);
        hat(s, at + len / 2, 2600.0 * level, uint32_t(b * 31 + variant));
        // The bass lies an octave below the root and stops after three quarters of the beat, which
        // leaves a gap before the next one.
        mixat(s, at, note(root / 2.0, len * 3 / 4, 5200.0 * level, 40, 1));
        if (b % 4 == 0) {
            const int32_t barlen = beatsample(b + 4) - at;
            // Variants 2, 5, 8 and so on get the minor third. The ratios are powers of the twelfth
            // root of two, 1.498307 being the fifth, seven semitones up.
            const double third = (variant % 3 == 2) ? 1.189207 : 1.259921;  // minor or major third
            for (double ratio : {1.0, third, 1.498307})
                mixat(s, at, note(root * ratio * 2.0, barlen, 1500.0 * level, 1600, 1));
        }
    }
}

// The key of a music variant (Hz of the chords' lowest note before doubling).
double musickey(int variant)
{
    // Variants past the table start over, so 12 shares the key of 0; the variant must not be
    // negative.
    static const double keys[] = {110.0, 98.0, 123.47, 116.54, 103.83, 130.81, 92.5, 110.0, 98.0, 123.47, 87.31, 146.83};
    return keys[variant % 12];
}

// A music: a phrase of 16 beats built once, repeated over the length.
zu_tsound* music(int32_t samples, int variant)
{
    const int phrasebeats = 16;
    // The extra sample covers rounding: two phrase starts can lie one sample further apart than
    // beat 16 lies from beat 0.
    zu_tsound* phrase = blank(beatsample(phrasebeats) + 1);
    groove(phrase, 0, phrasebeats, musickey(variant), variant, true, 1.0);
    zu_tsound* s = blank(samples);
    // Each start is taken from beatsample, not from the phrase's length, so the repeats stay on
    // the beat grid.
    for (int k = 0; beatsample(int64_t(k) * phrasebeats) < samples; ++k)
        zu_sound_copysound(s, beatsample(int64_t(k) * phrasebeats), phrase);
    zu_sound_free(phrase);
    return s;
}

// The music and dance styles return from their own branches; the others draw into one blank sound
// of the full length. The loudness differs between styles here, and zu_soundgen_make evens it out.
// The caller owns the result.
zu_tsound* build(const zu_soundgensound& d)
{
    const int32_t n = samplesof(d.seconds);
    const double hz = d.hz;
    if (d.style == "music") return music(n, d.variant);
    // All the dance styles add the same 3 to the variant, so the intro, loop and extro of one
    // dance share key, chord order and third. Change it in every dance branch or in none.
    if (d.style == "danceloop") return music(n, d.variant + 3);
    if (d.style == "danceintro" || d.style == "danceextro") {
        zu_tsound* s = blank(n);
        // Counts the beats that start before the end: a length of two and a half beats gives 3,
        // the last one cut off by mixat.
        int beats = 0;
        while (beatsample(beats) < n) ++beats;
        if (d.style == "danceintro") {
            // Chords and hats, the kicks joining for the last eight beats
            // (the countdown's).
            groove(s, 0, beats, musickey(d.variant + 3), d.variant + 3, false, 0.8);
            // With 20 beats the kicks fall on 12 to 19; an intro of fewer than eight has them from
            // its first beat.
            for (int b = std::max(0, beats - 8); b < beats; ++b) kick(s, beatsample(b), 12000.0);
        } else {
            // One full beat closes the dance, then a single note on the key fades over what is
            // left. If the sound ends before beat 1, that note shrinks to one sample and falls
            // outside.
            groove(s, 0, 1, musickey(d.variant + 3), d.variant + 3, true, 1.0);
            mixat(s, beatsample(1), note(musickey(d.variant + 3), n - beatsample(1), 4000.0, 200, 2, true));
        }
        return s;
    }
    zu_tsound* s = blank(n);
    if (d.style == "chime") arpeggio(s, hz, {1.0, 1.259921, 1.498307}, 9000.0);
    else if (d.style == "fall") arpeggio(s, hz, {1.498307, 1.259921, 1.0}, 9000.0);
    else if (d.style == "beep") mixat(s, 0, note(hz, n, 9000.0, 60, 0, true));
    else if (d.style == "click") mixat(s, 0, note(hz, n, 8000.0, 4, 4, true));
    else if (d.style == "count") mixat(s, 0, note(hz, std::min(n, ZU_SOUNDGEN_RATE / 10), 9000.0, 40, 1, true));
    else if (d.style == "buzz") {
        // Two bursts, each followed by a pause of a tenth of the length: for 1000 samples they
        // fill 0 to 399 and 500 to 899.
        for (int k = 0; k < 2; ++k) {
            zu_tsound* p = blank(n / 2 - n / 10);
            zu_sound_generatesquare(p, float(hz), 5000.0f);
            envelope(p, 40, 1);
            mixat(s, k * (n / 2), p);
        }
    } else if (d.style == "wash") {
        // Smoothed noise swelling a whole number of times over the loop.
        zu_tsound* w = noise(n, 20000.0, uint32_t(n), 3);
        // The pitch column is here the number of swells in the whole sound, not a frequency.
        const double swells = std::max(1, d.hz);
        for (int32_t i = 0; i < n; ++i) {
            // The gain goes from 0.1 at the start to 1.0 in the middle of a swell and back, so the
            // level at the loop's end meets the level at its start.
            const double g = 0.55 - 0.45 * std::cos(6.283185307179586 * swells * i / n);
            int32_t l = 0, r = 0;
            zu_sound_getsample(w, i, &l, &r);
            zu_sound_setsample(w, i, int32_t(std::lround(l * g)), 0);
        }
        mixat(s, 0, w);
    } else if (d.style == "hum") {
        zu_tsound* a = blank(n);
        // The tone and the fifth above it are fitted separately, so that both close their last
        // cycle where the loop joins.
        zu_sound_generatesinus(a, float(cyclesfit(hz, n)), 3000.0f);
        zu_sound_generatesinus(a, float(cyclesfit(hz * 1.5, n)), 1500.0f);
        mixat(s, 0, a);
        mixat(s, 0, noise(n, 2500.0, uint32_t(hz), 4));
    } else if (d.style == "speech") {
        // Syllables of a bright voiced tone, each with its own pitch about
        // the voice's, separated by short pauses and a longer one every four.
        const int32_t syllable = ZU_SOUNDGEN_RATE * 18 / 100, gap = ZU_SOUNDGEN_RATE / 20;
        static const double kInflection[] = {1.0, 1.12, 0.94, 1.06, 0.9, 1.15, 1.0, 0.86};
        int32_t at = ZU_SOUNDGEN_RATE / 20;
        // At least a twentieth of a second stays silent at the end. In 1 second, syllables start
        // at 0.05, 0.28, 0.51 and 0.74; the next would start at 1.07, after the long pause. Below
        // 0.28 seconds none fits.
        for (int k = 0; at + syllable <= n - ZU_SOUNDGEN_RATE / 20; ++k) {
            mixat(s, at, note(hz * kInflection[k % 8], syllable, 8000.0, 400, 1, true));
            at += syllable + (k % 4 == 3 ? 3 * gap : gap);
        }
    } else if (d.style == "pulse") {
        // The beats follow the catalogue's tempo, like the musics; the pitch only sets the soft
        // tone over each thump.
        for (int b = 0; beatsample(b) < n; ++b) {
            mixat(s, beatsample(b), note(62.0, 2200, 6000.0, 24, 3));
            mixat(s, beatsample(b), note(cyclesfit(hz, n), 3000, 1200.0, 200, 1));
        }
    }
    return s;
}

}  // namespace

bool zu_soundgen_isvoicefolder(const std::string& folder)
{
    for (const char* l : zu_soundgen_voicelanguages)
        if (folder == l) return true;
    return false;
}

// A voice language folder matches no level, so its sounds belong to no list. The "common" sounds
// go to each level, those of "rooms" to each but the Menu.
bool zu_soundgen_folderholds(const std::string& folder, const std::string& level)
{
    if (folder == "common") return true;
    if (folder == "rooms") return level != "Menu";
    return folder == level;
}

bool zu_soundgen_parse(const std::string& text, const std::string& folder, std::vector<zu_soundgensound>* out,
                       zu_soundgenerror* error)
{
    std::vector<zu_soundgensound> rows;
    bool known = folder == "common" || folder == "rooms";
    for (const char* l : zu_soundgen_levels) known = known || folder == l;
    known = known || zu_soundgen_isvoicefolder(folder);
    if (!known) {
        if (error)
            *error = zu_soundgenerror{
                0, "\"" + folder + "\" is neither a level, \"rooms\", \"common\" nor a voice language"};
        return false;
    }
    const bool ok = readlines(text, error, [&](const std::vector<std::string>& t, int line) {
        if (t.size() != 5) throw Fault{line, "a sound takes a name, a kind, a length, a style and a pitch"};
        zu_soundgensound s;
        s.line = line;
        s.name = t[0];
        if (!isname(s.name)) throw Fault{line, "bad sound name \"" + t[0] + "\" (letters, digits, \"_\"; 31 at most)"};
        s.kind = t[1];
        if (s.kind != "jingle" && s.kind != "loop") throw Fault{line, "kind \"" + t[1] + "\" is not jingle or loop"};
        s.seconds = toseconds(t[2], line, 0.05, 60.0);
        s.style = t[3];
        if (!isstyle(s.style)) throw Fault{line, "unknown style \"" + t[3] + "\""};
        char* end = nullptr;
        const long hz = std::strtol(t[4].c_str(), &end, 10);
        // A number too large for a long comes back as the largest long, so the upper bound refuses
        // it too.
        if (!end || *end || hz < 1 || hz > 8000) throw Fault{line, "bad pitch \"" + t[4] + "\" (1 to 8000)"};
        s.hz = int(hz);
        s.file = folder + "/" + s.name + ".snd";
        // Compares exact names within this one list. Names that differ only in case, or clash with
        // another list's, are found later by zu_soundgen_lists.
        for (const auto& r : rows)
            if (r.name == s.name) throw Fault{line, "sound \"" + s.name + "\" appears twice"};
        rows.push_back(s);
    });
    // The output is replaced only when every row was good; after a fault it keeps what it held.
    if (ok && out) *out = std::move(rows);
    return ok;
}

bool zu_soundgen_parsecatalogue(const std::string& text, std::vector<zu_soundgensound>* out, zu_soundgenerror* error)
{
    std::vector<zu_soundgensound> rows;
    // Variants follow the order of the rows, so inserting a music changes the key or chords of
    // those after it.
    int trainings = 0, dances = 0;
    const bool ok = readlines(text, error, [&](const std::vector<std::string>& t, int line) {
        if (t.size() != 4) throw Fault{line, "a music takes a name, a file, a kind and a length"};
        zu_soundgensound s;
        s.line = line;
        s.name = t[0];
        if (!ispath(s.name) || s.name.size() > size_t(ZU_SOUNDGEN_NAMESIZE))
            throw Fault{line, "bad sound name \"" + t[0] + "\""};
        s.file = t[1];
        if (!ispath(s.file)) throw Fault{line, "bad file \"" + t[1] + "\""};
        s.kind = t[2];
        s.seconds = toseconds(t[3], line, 0.05, 600.0);
        auto ends = [&](const char* suffix) {
            const size_t k = std::strlen(suffix);
            // The name must be longer than the suffix, so a bare "_Loop" is refused.
            return s.name.size() > k && s.name.compare(s.name.size() - k, k, suffix) == 0;
        };
        if (s.kind == "music") {
            s.style = "music";
            s.variant = trainings++;
        } else if (s.kind == "loop" && ends("_Loop")) {
            s.style = "danceloop";
        } else if (s.kind == "jingle" && (ends("_Intro") || ends("_Extro"))) {
            s.style = ends("_Intro") ? "danceintro" : "danceextro";
        } else {
            throw Fault{line, "\"" + s.name + "\" is neither a music nor a dance intro, loop or extro"};
        }
        // Dance rows 0 to 2 get variant 0 and rows 3 to 5 variant 1, so the three of one dance
        // must stand together among the dance rows. Their order within the three does not matter,
        // and musics in between are not counted.
        if (s.style != "music") {
            // The three sounds of one dance music share its variant.
            s.variant = dances / 3;
            ++dances;
        }
        rows.push_back(s);
    });
    if (ok && out) *out = std::move(rows);
    return ok;
}

bool zu_soundgen_lists(const std::vector<zu_soundgenentry>& entries,
                       std::map<std::string, std::vector<std::pair<std::string, std::string>>>* lists,
                       size_t* culprit, zu_soundgenerror* error)
{
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> out;
    for (const char* level : zu_soundgen_levels) {
        auto& list = out[level];
        // Started anew for each level: two levels may each have a sound of the same name, but a
        // "common" sound clashes with one of that name in a level's own folder.
        std::map<std::string, size_t> seen;
        for (size_t i = 0; i < entries.size(); ++i) {
            const zu_soundgenentry& e = entries[i];
            // The catalogue's training musics play everywhere, its dance sounds in the Dance level.
            const bool holds = e.folder.empty() ? (e.sound.style == "music" || std::string(level) == "Dance")
                                                : zu_soundgen_folderholds(e.folder, level);
            if (!holds) continue;
            std::string key = e.sound.name;
            // Names that differ only in case count as the same; the list itself keeps the spelling
            // given.
            for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
            const auto at = seen.find(key);
            if (at != seen.end()) {
                // The culprit is the later of the two entries; the message names the folder of the
                // earlier one.
                if (culprit) *culprit = i;
                if (error)
                    *error = zu_soundgenerror{e.sound.line, "sound \"" + e.sound.name + "\" is already in the level " +
                                                                level + "'s list (from " +
                                                                (entries[at->second].folder.empty()
                                                                     ? std::string("the catalogue")
                                                                     : "data/sounds/" + entries[at->second].folder) +
                                                                ")"};
                return false;
            }
            seen[key] = i;
            list.emplace_back(e.sound.name, e.sound.file);
        }
    }
    if (lists) *lists = std::move(out);
    return true;
}

// Dance loops are of kind "loop" and so repeat, while intros and extros, being jingles, play once.
bool zu_soundgen_loops(const zu_soundgensound& sound) { return sound.kind == "loop" || sound.kind == "music"; }

std::vector<int16_t> zu_soundgen_make(const zu_soundgensound& sound)
{
    zu_tsound* s = build(sound);
    // Every sound peaks at the same level, below full scale.
    zu_sound_normalize(s, 24000);
    return samplesout(s);
}

std::string zu_soundgen_soun(const std::string& name, const std::vector<int16_t>& pcm, bool loop)
{
    // Encodes and wraps in one step. The two are also separate so that a caller can encode on
    // several threads and then call zu_soundgen_image in turn.
    return zu_soundgen_image(name, adpcmEncode(pcm.data(), pcm.size(), uint32_t(ZU_SOUNDGEN_RATE), loop, 0));
}

std::string zu_soundgen_image(const std::string& name, const std::vector<uint8_t>& image)
{
    // The image travels as the samples of a sound, two bytes each, hence the even size: 200 bytes
    // make a sound of 100 samples. That count is therefore not the length of the audio. An empty
    // result tells the caller of the failure.
    if (image.empty() || image.size() % 2 != 0) return {};
    zu_tsound* sound = zu_sound_create(name.c_str(), ZU_SOUNDGEN_RATE, 0, int32_t(image.size() / 2));
    if (!sound) return {};
    std::memcpy(zu_sound_getbuffer(sound), image.data(), image.size());
    const std::string memory = "soundgen:" + name;
    zu_filememory_directcreate(memory.c_str());
    zu_sound_save(sound, memory.c_str());
    zu_sound_free(sound);
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(memory.c_str(), &data, &size);
    // The bytes are copied out before the memory file is uninstalled, as data points into its
    // buffer.
    std::string bytes = data && size > 0 ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
    zu_filememory_uninstall(memory.c_str());
    return bytes;
}

std::string zu_soundgen_levellist(const std::vector<std::pair<std::string, std::string>>& sounds)
{
    zu_tfield* field = zu_field_new();
    // Entry i is spread over keys that begin with "Sound" and i, such as Sound0name and
    // Sound0File0name. ChildCountSound must equal the number of entries, and each sound has
    // exactly one file.
    zu_field_insertkey(field, "ChildCountSound", std::to_string(sounds.size()).c_str(), "");
    for (size_t i = 0; i < sounds.size(); ++i) {
        const std::string p = "Sound" + std::to_string(i);
        zu_field_insertkey(field, (p + "name").c_str(), sounds[i].first.c_str(), "");
        zu_field_insertkey(field, (p + "volume").c_str(), "1.0", "");
        zu_field_insertkey(field, (p + "ChildCountFile").c_str(), "1", "");
        zu_field_insertkey(field, (p + "File0name").c_str(), sounds[i].second.c_str(), "");
    }
    // The memory file has one fixed name, so calls must not overlap.
    const char* memory = "soundgen:list";
    zu_filememory_directcreate(memory);
    zu_field_save(field, memory);
    zu_field_free(field);
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(memory, &data, &size);
    std::string bytes = data && size > 0 ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
    zu_filememory_uninstall(memory);
    return bytes;
}
