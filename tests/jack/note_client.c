/* Plays one note-on into a JACK MIDI input and records two JACK audio outputs: half a second
   before the note, which must stay silent, then the given number of seconds.
     note_client play [--wait SECONDS] MIDI_PORT OUT_LEFT OUT_RIGHT SECONDS
     note_client measure FILE.wav       (a 32-bit float stereo WAV, as talmo-render --bits 32f writes)
     note_client blink                  (opens, activates and closes a client with a port)
   With --wait, play first prints "ready" once connected and then waits up to that many seconds
   for the three ports to appear, so that one client serves a whole test.
   Both print the same measurements of what follows the note (or of the whole file):
     silence_dbfs=… peak_dbfs=… energy_db=… onset_ms=…
   energy_db is the sum of squares of both channels in dB (one second of full scale is 0 dB), so it
   does not depend on where the kick starts. Exit status: 0 measured, 1 a JACK or file error, 2 a
   port still missing after the wait (named on stderr). */
#include <jack/jack.h>
#include <jack/midiport.h>

#include <errno.h>
#include <math.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kNote = 36, kVelocity = 100 };
static const double kPrerollSeconds = 0.5;

static jack_port_t* midiOut;
static jack_port_t* audioIn[2];
static float* recording[2];
static size_t capacity;
static size_t noteFrame;
static atomic_size_t written;

static int process(jack_nframes_t frames, void* arg)
{
    (void) arg;
    void* midi = jack_port_get_buffer(midiOut, frames);
    jack_midi_clear_buffer(midi);
    const size_t start = atomic_load(&written);
    if (start >= capacity)
        return 0;
    if (start <= noteFrame && noteFrame < start + frames)
    {
        const jack_midi_data_t noteOn[3] = { 0x90, kNote, kVelocity };
        jack_midi_event_write(midi, (jack_nframes_t) (noteFrame - start), noteOn, 3);
    }
    const size_t count = capacity - start < frames ? capacity - start : frames;
    for (int c = 0; c < 2; ++c)
        memcpy(recording[c] + start, jack_port_get_buffer(audioIn[c], frames), count * sizeof(float));
    atomic_store(&written, start + count);
    return 0;
}

static double toDb(double power) { return power > 0.0 ? 10.0 * log10(power) : -200.0; }

static void report(unsigned rate)
{
    float silence = 0.0f, peak = 0.0f;
    double energy = 0.0;
    size_t onset = 0;
    for (size_t i = 0; i < capacity; ++i)
        for (int c = 0; c < 2; ++c)
        {
            const float level = fabsf(recording[c][i]);
            if (i < noteFrame)
            {
                silence = level > silence ? level : silence;
                continue;
            }
            if (onset == 0 && level > 0.001f)
                onset = i;
            peak = level > peak ? level : peak;
            energy += (double) level * level;
        }
    printf("silence_dbfs=%.2f peak_dbfs=%.2f energy_db=%.2f onset_ms=%.1f\n", toDb((double) silence * silence),
           toDb((double) peak * peak), toDb(energy / rate),
           onset > 0 ? 1000.0 * (double) (onset - noteFrame) / rate : -1.0);
}

/* A port of a client that has registered it but not yet activated takes no connection: tried for a second. */
static int connectSoon(jack_client_t* client, const char* source, const char* destination)
{
    for (int tries = 0; tries < 20; ++tries)
    {
        const int error = jack_connect(client, source, destination);
        if (error == 0 || error == EEXIST)
            return 1;
        usleep(50000);
    }
    return 0;
}

static int play(const char* midiPort, const char* left, const char* right, double seconds, double wait)
{
    jack_status_t status;
    jack_client_t* client = jack_client_open("talmo-test", JackNoStartServer, &status);
    if (client == NULL)
    {
        fprintf(stderr, "no JACK server (status 0x%x)\n", (unsigned) status);
        return 1;
    }
    if (wait > 0.0)
    {
        printf("ready\n");
        fflush(stdout);
        const char* ports[3] = { left, right, midiPort };
        int found = 0;
        for (double waited = 0.0; found < 3; waited += 0.05)
        {
            while (found < 3 && jack_port_by_name(client, ports[found]) != NULL)
                ++found;
            if (found == 3)
                break;
            if (waited >= wait)
            {
                fprintf(stderr, "%s\n", ports[found]);
                jack_client_close(client);
                return 2;
            }
            usleep(50000);
        }
    }
    const unsigned rate = jack_get_sample_rate(client);
    noteFrame = (size_t) (kPrerollSeconds * rate);
    capacity = noteFrame + (size_t) (seconds * rate);
    recording[0] = calloc(capacity, sizeof(float));
    recording[1] = calloc(capacity, sizeof(float));
    midiOut = jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    audioIn[0] = jack_port_register(client, "in_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    audioIn[1] = jack_port_register(client, "in_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    atomic_store(&written, capacity); /* nothing is recorded until every connection stands */
    if (!recording[0] || !recording[1] || !midiOut || !audioIn[0] || !audioIn[1]
        || jack_set_process_callback(client, process, NULL) != 0 || jack_activate(client) != 0
        || !connectSoon(client, jack_port_name(midiOut), midiPort)
        || !connectSoon(client, left, jack_port_name(audioIn[0]))
        || !connectSoon(client, right, jack_port_name(audioIn[1])))
    {
        fprintf(stderr, "could not connect to %s, %s and %s\n", midiPort, left, right);
        jack_client_close(client);
        return 1;
    }
    atomic_store(&written, 0);
    /* The dummy driver runs in real time: give up at twice the length. */
    for (double waited = 0.0; atomic_load(&written) < capacity; waited += 0.01)
    {
        if (waited > 2.0 * ((double) capacity / rate + 1.0))
        {
            fprintf(stderr, "recording stalled at %zu of %zu frames\n", atomic_load(&written), capacity);
            jack_client_close(client);
            return 1;
        }
        usleep(10000);
    }
    jack_deactivate(client);
    jack_client_close(client);
    report(rate);
    return 0;
}

/* Another client's coming and going makes the server tell every client of the change: what a user's patchbay
   or jack_lsp does, as fast as it can. Stops after SECONDS or at SIGTERM, and prints how many clients it opened. */
/* Another client's coming and going makes the server tell every client of the change: what a user's patchbay
   or jack_lsp does. One client with a port, activated, deactivated and closed. */
static int blink(void)
{
    jack_client_t* client = jack_client_open("talmo-blink", JackNoStartServer, NULL);
    if (client == NULL)
        return 1;
    jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (jack_activate(client) == 0)
        jack_deactivate(client);
    jack_client_close(client);
    return 0;
}

static int measure(const char* path)
{
    FILE* file = fopen(path, "rb");
    char id[4];
    uint32_t size, rate = 0;
    uint16_t format = 0, channels = 0, bits = 0;
    if (file == NULL || fread(id, 1, 4, file) != 4 || memcmp(id, "RIFF", 4) != 0 || fseek(file, 12, SEEK_SET) != 0)
        return 1;
    while (fread(id, 1, 4, file) == 4 && fread(&size, 4, 1, file) == 1)
    {
        if (memcmp(id, "fmt ", 4) == 0)
        {
            if (fread(&format, 2, 1, file) != 1 || fread(&channels, 2, 1, file) != 1 || fread(&rate, 4, 1, file) != 1
                || fseek(file, 6, SEEK_CUR) != 0 || fread(&bits, 2, 1, file) != 1 || fseek(file, (long) size - 16, SEEK_CUR) != 0)
                return 1;
        }
        else if (memcmp(id, "data", 4) == 0)
        {
            if (format != 3 || channels != 2 || bits != 32)
            {
                fprintf(stderr, "%s: not a 32-bit float stereo WAV\n", path);
                return 1;
            }
            capacity = size / 8;
            recording[0] = calloc(capacity + 1, sizeof(float));
            recording[1] = calloc(capacity + 1, sizeof(float));
            for (size_t i = 0; i < capacity; ++i)
                if (fread(&recording[0][i], 4, 1, file) != 1 || fread(&recording[1][i], 4, 1, file) != 1)
                    return 1;
            fclose(file);
            report(rate);
            return 0;
        }
        else if (fseek(file, (long) (size + (size & 1)), SEEK_CUR) != 0)
            return 1;
    }
    fprintf(stderr, "%s: no audio data\n", path);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc == 6 && strcmp(argv[1], "play") == 0)
        return play(argv[2], argv[3], argv[4], atof(argv[5]), 0.0);
    if (argc == 8 && strcmp(argv[1], "play") == 0 && strcmp(argv[2], "--wait") == 0)
        return play(argv[4], argv[5], argv[6], atof(argv[7]), atof(argv[3]));
    if (argc == 3 && strcmp(argv[1], "measure") == 0)
        return measure(argv[2]);
    if (argc == 2 && strcmp(argv[1], "blink") == 0)
        return blink();
    fprintf(stderr, "usage: %s play [--wait SECONDS] MIDI_PORT OUT_LEFT OUT_RIGHT SECONDS | measure FILE.wav | blink\n", argv[0]);
    return 1;
}
