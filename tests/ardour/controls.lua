-- TALMO's controls on an insert, by parameter identifier: an LV2 control is named after its property
-- ("property-URI:ID"), a VST3 control is the parameter at its index in the order TALMO_IDS lists them.
local format, plugin = os.getenv("TALMO_FORMAT"), os.getenv("TALMO_PLUGIN")

return function(automatable)
  local ids = {}
  for id in (os.getenv("TALMO_IDS") or ""):gmatch("%S+") do ids[#ids + 1] = id end
  local controls = {}
  for param in automatable:all_automatable_params():iter() do
    local control = automatable:automation_control(param, false)
    local id
    if format == "VST3" then
      id = param:type() == ARDOUR.AutomationType.PluginAutomation and ids[param:id() + 1] or nil
    else
      id = control:name():match("^property%-" .. plugin:gsub("%p", "%%%0") .. ":(.+)$")
    end
    if id then controls[id] = control end
  end
  return controls
end
