-- Creates the session: one MIDI track whose instrument is TALMO by URI, its widener off and its master
-- automated down to -24 dB between the third and the fourth note. Run by ardour7-lua with TALMO_SESSION and
-- TALMO_URI set.
local dir, uri = os.getenv("TALMO_SESSION"), os.getenv("TALMO_URI")
local rate = 48000

AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(rate)
assert(AudioEngine:start(false) == 0, "the dummy backend does not start")
local s = assert(create_session(dir, "kick", rate), "no session")

local tracks = s:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
  ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true,
  ARDOUR.LuaAPI.new_plugin_info(uri, ARDOUR.PluginType.LV2), nil, nil, 1, "kick",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
assert(tracks:size() == 1, "no track")
local insert = tracks:front():nth_plugin(0)
assert(not insert:isnil() and insert:name() == "TALMO", "TALMO is not the track's instrument")

-- The preset list Ardour offers: the factory programs by their display names, no user slots.
local plugin = insert:to_insert():plugin(0)
for _, label in ipairs({ "HARD TECHNO / WAREHOUSE HAMMER", "LO-FI / LAST TAL", "USER / EMPTY 001" }) do
  print(string.format("preset %s|%s", plugin:preset_by_label(label) and "listed" or "absent", label))
end

local automatable = insert:to_automatable()
local automated, still = false, false
for param in automatable:all_automatable_params():iter() do
  local control = automatable:automation_control(param, false)
  if control:name() == "property-" .. uri .. ":st_width" then
    -- The widener's LFO runs freely, so its phase when an export begins depends on how long the plug-in ran
    -- before: without it two exports of one session are bit-identical.
    control:set_value(0, PBD.GroupControlDisposition.NoGroup)
    still = true
  end
  if control:name() == "property-" .. uri .. ":master" then
    local list = control:alist()
    list:add(Temporal.timepos_t(0), -1, false, true)
    list:add(Temporal.timepos_t(math.floor(5.9 * rate)), -1, false, true)
    list:add(Temporal.timepos_t(6 * rate), -24, false, true)
    control:set_automation_state(ARDOUR.AutoState.Play)
    automated = true
  end
end
assert(automated, "no master control")
assert(still, "no width control")
ARDOUR.LuaAPI.usleep(300000) -- several process cycles: the value reaches the plug-in before the state is saved

s:save_state("", false, false, false, false, false)
close_session()
print("session created")
