-- Loads a preset from Ardour's list (TALMO_PRESET, its label) and prints what Ardour's controls of the
-- plug-in read as soon as it is loaded ("program ID V") and again once the engine has run for a while ("kept
-- ID V"), sets parameters through the controls (TALMO_VALUES, "ID=V" pairs separated by spaces), lets the
-- engine deliver them, prints what the controls read back ("value ID V") and saves the session, whose
-- plug-in state then holds the plug-in's side.
local dir = os.getenv("TALMO_SESSION")
local controlsOf = dofile(os.getenv("TALMO_SCRIPTS") .. "/controls.lua")
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(48000)
assert(AudioEngine:start(false) == 0, "the dummy backend does not start")
local s = assert(load_session(dir, "kick"), "the session does not open")
local insert
for t in s:get_tracks():iter() do insert = t:nth_plugin(0) end
local controls = controlsOf(insert:to_automatable())

local plugin = insert:to_insert():plugin(0)
local preset = assert(plugin:preset_by_label(os.getenv("TALMO_PRESET")), "no such preset")
assert(plugin:load_preset(preset), "the preset does not load")
local function printControls(tag)
  for id, control in pairs(controls) do
    print(string.format("%s %s %.9g", tag, id, control:get_value()))
  end
end
printControls("program")
ARDOUR.LuaAPI.usleep(300000) -- several process cycles, and the plug-in's request to read every value again
printControls("kept")

local wanted = {}
for id, v in os.getenv("TALMO_VALUES"):gmatch("(%S+)=(%S+)") do
  local control = assert(controls[id], "no control for " .. id)
  control:set_automation_state(ARDOUR.AutoState.Off)
  control:set_value(tonumber(v), PBD.GroupControlDisposition.NoGroup)
  wanted[#wanted + 1] = id
end
ARDOUR.LuaAPI.usleep(300000) -- several process cycles: the values reach the plug-in
for _, id in ipairs(wanted) do
  print(string.format("value %s %.9g", id, controls[id]:get_value()))
end
s:save_state("", false, false, false, false, false)
close_session()
