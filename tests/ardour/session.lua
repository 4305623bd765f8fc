-- Creates the session: one MIDI track whose instrument is TALMO (TALMO_FORMAT, TALMO_PLUGIN: its URI or
-- name), its widener off and its master automated down to -24 dB between the third and the fourth note. The
-- values come in the control's own units: TALMO_WIDTH_OFF, TALMO_MASTER_LOUD (-1 dB), TALMO_MASTER_QUIET, and
-- the fall's first and last sample, TALMO_RAMP_FROM and TALMO_RAMP_TO.
local dir, format, name = os.getenv("TALMO_SESSION"), os.getenv("TALMO_FORMAT"), os.getenv("TALMO_PLUGIN")
local controlsOf = dofile(os.getenv("TALMO_SCRIPTS") .. "/controls.lua")
local rate = 48000

AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(rate)
assert(AudioEngine:start(false) == 0, "the dummy backend does not start")
local s = assert(create_session(dir, "kick", rate), "no session")

-- Ardour finds a VST3 only in its scanner's cache, and says nothing when it does not.
local info = ARDOUR.LuaAPI.new_plugin_info(name, ARDOUR.PluginType[format])
assert(not info:isnil(), "Ardour does not know the plug-in")
local tracks = s:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
  ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, info, nil, nil, 1, "kick",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
assert(tracks:size() == 1, "no track")
local insert = tracks:front():nth_plugin(0)
assert(not insert:isnil() and insert:name() == "TALMO", "TALMO is not the track's instrument")

-- Which programs Ardour lists as presets, by their display names.
local plugin = insert:to_insert():plugin(0)
for _, label in ipairs({ "HARD TECHNO / WAREHOUSE HAMMER", "LO-FI / LAST TAL", "USER / EMPTY 001" }) do
  print(string.format("preset %s|%s", plugin:preset_by_label(label) and "listed" or "absent", label))
end

-- What Ardour's controls read with the plug-in just made ("loaded ID V NAME").
local controls = controlsOf(insert:to_automatable())
for id, control in pairs(controls) do
  print(string.format("loaded %s %.9g %s", id, control:get_value(), control:name()))
end
-- The widener's LFO runs freely, so its phase when an export begins depends on how long the plug-in ran
-- before: without it two exports of one session are bit-identical.
local width = assert(controls.st_width, "no width control")
width:set_value(tonumber(os.getenv("TALMO_WIDTH_OFF")), PBD.GroupControlDisposition.NoGroup)
local master = assert(controls.master, "no master control")
local loud, quiet = tonumber(os.getenv("TALMO_MASTER_LOUD")), tonumber(os.getenv("TALMO_MASTER_QUIET"))
local list = master:alist()
list:add(Temporal.timepos_t(0), loud, false, true)
list:add(Temporal.timepos_t(tonumber(os.getenv("TALMO_RAMP_FROM"))), loud, false, true)
list:add(Temporal.timepos_t(tonumber(os.getenv("TALMO_RAMP_TO"))), quiet, false, true)
master:set_automation_state(ARDOUR.AutoState.Play)
ARDOUR.LuaAPI.usleep(300000) -- several process cycles: the value reaches the plug-in before the state is saved

s:save_state("", false, false, false, false, false)
close_session()
print("session created")
