// MIDI inputs on the ALSA sequencer: a client "Varnotek" with one input
// port "Varnotek", which the chosen ports are connected to (at start every
// hardware port; `aconnect` or a patchbay connects others while it runs),
// and a reader thread that posts what arrives.
//
// Without a sequencer (no /dev/snd/seq, or a configuration that names none)
// there are no inputs and nothing is said: ALSA's own reports are dropped.
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "midi/LiveMidi.h"
#include "midi/MidiInputs.h"
#include "midi/alsa/SequencerEvents.h"

namespace {

constexpr char kClientName[] = "Varnotek";
constexpr char kPortName[] = "Varnotek";

// Ports another client may read from and be connected to.
constexpr unsigned kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;

void DiscardAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

snd_seq_t* OpenSequencer() {
  snd_lib_error_set_handler(DiscardAlsaMessage);
  snd_seq_t* sequencer = nullptr;
  if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) return nullptr;
  return sequencer;
}

struct ReadablePort {
  snd_seq_addr_t address;
  std::string name;  // "client:port", as aconnect -l lists them
  // A card's or a USB device's port. Midi Through and the ports of programs
  // are software: connecting them unasked would play whatever they send.
  bool hardware;
};

// Every port of every other client that could feed the input port, except
// the kernel's own (timer, announcements) and ports kept from others.
std::vector<ReadablePort> ReadablePorts(snd_seq_t* sequencer) {
  std::vector<ReadablePort> ports;
  snd_seq_client_info_t* client;
  snd_seq_port_info_t* port;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  const int own = snd_seq_client_id(sequencer);
  snd_seq_client_info_set_client(client, -1);
  while (snd_seq_query_next_client(sequencer, client) >= 0) {
    const int id = snd_seq_client_info_get_client(client);
    if (id == SND_SEQ_CLIENT_SYSTEM || id == own) continue;
    snd_seq_port_info_set_client(port, id);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(sequencer, port) >= 0) {
      const unsigned capability = snd_seq_port_info_get_capability(port);
      if ((capability & kReadable) != kReadable || (capability & SND_SEQ_PORT_CAP_NO_EXPORT) != 0) continue;
      const unsigned type = snd_seq_port_info_get_type(port);
      ports.push_back({*snd_seq_port_info_get_addr(port),
                       std::string(snd_seq_client_info_get_name(client)) + ":" + snd_seq_port_info_get_name(port),
                       (type & (SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_PORT)) != 0 &&
                           (type & SND_SEQ_PORT_TYPE_SOFTWARE) == 0});
    }
  }
  return ports;
}

bool Chosen(const ReadablePort& port, const MidiInputChoice& choice) {
  if (choice.every) return port.hardware;
  return std::find(choice.names.begin(), choice.names.end(), port.name) != choice.names.end();
}

// Runs until a byte arrives on `stop`. The sequencer's buffer holds the
// event read, so nothing is allocated per message.
void ReadEvents(snd_seq_t* sequencer, int stop) {
  const int count = snd_seq_poll_descriptors_count(sequencer, POLLIN);
  std::vector<pollfd> waits(static_cast<size_t>(count) + 1);
  waits[0] = {stop, POLLIN, 0};
  snd_seq_poll_descriptors(sequencer, waits.data() + 1, static_cast<unsigned>(count), POLLIN);
  for (;;) {
    if (poll(waits.data(), waits.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[0].revents != 0) return;
    // A sequencer gone bad would wake the loop for ever: the input ends.
    for (size_t i = 1; i < waits.size(); ++i)
      if ((waits[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    snd_seq_event_t* event = nullptr;
    for (int left; (left = snd_seq_event_input(sequencer, &event)) >= 0 || left == -ENOSPC;) {
      // -ENOSPC: the kernel's queue overflowed and dropped events; the
      // ones after go on.
      MidiMessage message;
      if (left >= 0 && MidiFromSequencerEvent(*event, message)) PostLiveMidi(message);
    }
  }
}

// Only the thread that starts and stops the inputs (the UI's) touches this.
struct Listening {
  snd_seq_t* sequencer = nullptr;
  int stop[2] = {-1, -1};  // the stop pipe: read end, write end
  std::thread reader;
} listening;

}  // namespace

std::vector<std::string> MidiInputNames() {
  // A handle of its own: the reader thread's is not to be shared.
  snd_seq_t* sequencer = OpenSequencer();
  if (sequencer == nullptr) return {};
  std::vector<std::string> names;
  for (const ReadablePort& port : ReadablePorts(sequencer))
    if (port.hardware) names.push_back(port.name);
  snd_seq_close(sequencer);
  return names;
}

void StartMidiInputs(const MidiInputChoice& choice) {
  static const bool stopsAtExit = std::atexit(StopMidiInputs) == 0;
  (void)stopsAtExit;
  StopMidiInputs();
  snd_seq_t* sequencer = OpenSequencer();
  if (sequencer == nullptr) return;
  const int port =
      snd_seq_create_simple_port(sequencer, kPortName, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                 SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  if (snd_seq_set_client_name(sequencer, kClientName) < 0 || port < 0 || pipe2(listening.stop, O_CLOEXEC) != 0) {
    snd_seq_close(sequencer);
    return;
  }
  // A port that went away since it was listed is passed over.
  for (const ReadablePort& source : ReadablePorts(sequencer))
    if (Chosen(source, choice)) snd_seq_connect_from(sequencer, port, source.address.client, source.address.port);
  listening.sequencer = sequencer;
  listening.reader = std::thread(ReadEvents, sequencer, listening.stop[0]);
}

void StopMidiInputs() {
  if (listening.sequencer == nullptr) return;
  const char wake = 0;
  while (write(listening.stop[1], &wake, 1) < 0 && errno == EINTR) {}
  listening.reader.join();
  close(listening.stop[0]);
  close(listening.stop[1]);
  snd_seq_close(listening.sequencer);
  listening = {};
}
