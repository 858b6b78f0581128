"""Source events of every type the converter knows (but "Null" and "Tour", which stop a run), each
with the details members a design tool writes for it. Used by make_design.py."""
import json
def buttons_qb():
    d={}
    for n in range(1,6):
        d[f"button_{n}_force_backup_one_step"]="true" if n==3 else "false"
        d[f"button_{n}_chain_event"]=str(20+n) if n<=3 else "0"
        d[f"button_{n}_label"]=["Fight","Talk","Flee","",""][n-1]
        d[f"button_{n}_present"]="true" if n<=3 else "false"
        d[f"button_{n}_return_to_questions"]="true" if n==2 else "false"
    return d
def answers():
    d={}
    for n in range(1,6):
        d[f"answer_{n}"]=["North gate","River path","Stay","",""][n-1]
        d[f"answer_{n}_chain_event"]=str(30+n) if n<=3 else "0"
        d[f"answer_{n}_force_backup_one_step"]="true" if n==3 else "false"
        d[f"answer_{n}_return_to_question"]="1" if n==2 else "0"
    return d
def enc_buttons():
    d={}
    acts=["talk chain","combat - no surprise","escape if fast party else combat","decrease range","no effect"]
    for n in range(1,6):
        d[f"button_{n}_action"]=acts[n-1]
        d[f"button_{n}_present"]="true" if n<=3 else "false"
        d[f"button_{n}_allow_close"]="true"
        d[f"button_{n}_allow_only_close"]="false"
        d[f"button_{n}_label"]=["Greet","Attack","Run","",""][n-1]
    return d
def combat(types):
    d={"deathSound":"sound_Death.wav","moveSound":"","turnUdeadSound":"sound_Turn.wav",
       "text":"Skeletons rise from the dust.","start_distance":"nearby","surprise":"monster",
       "auto_approach":"true","location":"indoors","no_treasure_from_monsters":"false",
       "party_never_dies":"false","magic_disabled":"0","monster_morale_modifier_pcnt":"10","turn_modifier":"hard"}
    for n in range(1,7):
        t,c=types[n-1] if n<=len(types) else ("none",0)
        d[f"monster_{n}_type"]=t; d[f"monster_{n}_friendly"]="0"; d[f"monster_{n}_count"]=str(c)
    d["picture"]="skeleton"
    return d
dest={"dest_entry_point":"1","dest_level":"2","dest_x":"2","dest_y":"1","dest_facing":"South"}
EVENTS = [
 ("Combat", combat([("Skeleton",4),("orc captain",1),("None",0)])),
 ("Pick One Combat", {**combat([("Orc Captain",2)]), "location":"outdoors","start_distance":"far away","surprise":"party"}),
 ("Combat Treasure", {"gems":"5","platinum":"120","jewelry":"1","item_1":"Sword","item_1_quantity":"1",
   "item_2":"Arrows","item_2_quantity":"20","item_3":"none","item_3_quantity":"0","item_4":"","item_5":"","item_6":"","item_7":"","item_8":""}),
 ("Encounter", {"picture_distance":"Far Away","monster_speed":"12","action_if_range_zero":"Talk","combat_event":"4",
   "talk_event":"13","escape_event":"0", **enc_buttons()}),
 ("Monster", {"number":"3","type":"MONSTER","name":"Skeleton","friendly":"0","moraleAdjustment":"5","diceSides":"6",
   "diceNumber":"1","diceBonus":"0","fixedNumberOfMonsters":"0",
   "money":{"coins":["10","0","0","0","0","0","0","0","0","0"],"gems":[{"id":"1","value":"50"}],"jewels":[]},
   "possessions":[{"name":"Sword","id":"12"}]}),
 ("Gain Experience", {"experience_given":"250","sound":"sound_Fanfare.wav","experience_given_to":"Entire Party","picture":"scroll"}),
 ("Give Treasure", {"picture":"chest","gems":"3","platinum":"100","jewelry":"2","item_1":"Sword","item_1_quantity":"1",
   "item_2":"","item_3":"none","item_4":"Arrows","item_4_quantity":"12","item_5":"","item_6":"","item_7":"","item_8":""}),
 ("Damage", {"num_attacks":"2","percent_chance_per_party_member":"50","num_dice":"2","num_dice_sides":"6",
   "dmg_bonus_per_attack":"1","attack_THAC0":"15","save_vs":"Save for Half","target":"percent chance per party member",
   "picture_distance":"Nearby","picture":"trap"}),
 ("HealParty", {"healHP":"true","healDrain":"false","healCurse":"true","affects":{"who":"Entire Party","chance":"100"},
   "adjustment":{"HP":"50","adjustHP":"Add Percent of Max"}}),
 ("Question Button", {**buttons_qb(),"text":"The guard blocks the way.","picture":"guard"}),
 ("Question List", {"text":"Which way?", **answers()}),
 ("Enter Password", {"password":"swordfish","num_attempts_allowed":"3","success_event":"13","fail_event":"0",
   "success_action":"Chain Event","fail_action":"Teleport","teleport_dest_event_execute":"false", **dest}),
 ("Quest Stage", {"quest_accepted_on":"yes","quest_fails_on_reject":"false","quest_completes_on_accept":"false",
   "special_item_key_quest":"special quest 3","accept_event":"14","reject_event":"0","stage":"2",
   "text":"Will you find the lost locket?","picture":"elder"}),
 ("Add NPC", {"picture_distance":"Nearby","npc":"Bertram","npc_added_with_pcnt_of_max_hitpoints":"100",
   "text":"Bertram joins the party.","picture":"bertram"}),
 ("NPC Says", {"if_npc_in_party":"Bertram","picture_distance":"Up Close","picture":"bertram","sound":"",
   "text_1_press_return":"true","text_1_highlight":"false","text_1":"I know these halls.","text_2":"Follow me.","text_3":""}),
 ("Journal", {"journalEntry":"7"}),
 ("Camp", {"force_backup_one_step":"false","picture":"camp"}),
 ("Chain", {"chain_event":"12"}),
 ("Guided Tour", {"start_facing":"2","start_loc_use":"true","dest_event_execute":"false","start_loc_x":"1","start_loc_y":"1",
   **{f"step_{n:02d}_action":{1:"Forward",2:"Forward",3:"Left",4:"Forward",5:"Right"}.get(n,"none") for n in range(1,25)}}),
 ("Pass Time", {"days":"0","hours":"8","minutes":"30","text":"You rest until morning."}),
 ("Shop", {"force_backup_one_step":"false","cost_modifier":"Mult 1.5","picture":"trader",
   "items":[{"name":"Sword","id":"12"},{"name":"Arrows","id":"20"}]}),
 ("Temple", {"force_backup_one_step":"false","allow_donations":"true","cost_modifier":"Normal",
   "highest_spell_level_offered":"5","chain_event_donation_trigger_platinum":"500","chain_event_donations":"14",
   "text_1":"Welcome, pilgrims.","text_2":"Go in peace.","picture":"priest",
   "spellbook":{"useLimits":"true","spellList":[{"name":"Cure Light Wounds","memorized":"1","level":"1","selected":"0"},
     {"name":"Magic Missile","memorized":"0","selected":"1"}]}}),
 ("Training Hall", {"force_backup_one_step":"false","cost":"250","text":"Train here.","picture":"trainer",
   "train_cleric":"true","train_fighter":"true","train_mage":"false","train_paladin":"0","train_ranger":"true","train_thief":"false"}),
 ("Vault", {"force_backup_one_step":"false","text":"The vault keeper nods.","picture":"vault"}),
 ("Tavern", {"force_backup_one_step":"false","allow_fights":"true","allow_drinks":"true","chain_event_fight":"4",
   "chain_event_drunk":"0","chain_event_drunk_trigger_points":"10","tale_order":"in order","picture":"tavern",
   "text":"The Prancing Pike is busy tonight.","tale_1":"A dragon sleeps under the keep.","tale_2":"","tale_3":"The miller hides gold.",
   "drink_1_name":"Ale","drink_1_points":"2","drink_2_name":"Mead","drink_3_name":"Spirits","drink_3_points":"5"}),
 ("Tavern Tales", {"tale_1":"The old keep is haunted.","tale_2":"","tale_4":"Beware the river at night."}),
 ("Small Town", {"has_inn":"1","has_shop":"true","has_tavern":"1","has_temple":"1","has_traininghall":"1","has_vault":"1",
   "text":"Riverford market town.","tavern_tale":"Strangers came at dawn.","picture":"town",
   "traininghall_temple_cost_modifier":"0","shop_cost_modifier":"0","can_cleric_train":"1","can_fighter_train":"1",
   "can_mage_train":"0","can_paladin_train":"0","can_ranger_train":"1","can_thief_train":"0"}),
 ("Teleporter", {"ask_yes_no":"false","transfer_on_yes_no":"true","text_1":"The floor glows beneath your feet.","text_2":"",
   "dest_event_execute":"true", **dest}),
 ("Stairs", {"ask_yes_no":"true","transfer_on_yes_or_no":"true","text_ask":"Go down the stairs?",
   "dest_event_execute":"false","dest_level":"2","dest_x":"0","dest_y":"0","dest_facing":"Unchanged","picture":"stairs"}),
 ("Transfer Module", {"ask_yes_no":"false","transfer_on_yes_no":"false","text_1":"A portal opens.","text_2":"You step through.",
   "dest_event_execute":"false","dest_entry":"0","dest_level":"12","dest_x":"0","dest_y":"1","dest_facing":"East","picture":"portal"}),
 ("Special Items", {"special_item_key_quest":"special item 2","text":"You find a map.","picture":"map","action":"give"}),
 ("TakePartyItems", {"putItemsInVault":"true","whichVault":"2","mustHitReturn":"true","takeWhat":["Gems","Money"],
   "takeFrom":"Active Character","moneyType":"ItemType01","money":"50","moneyQuantity":"Specified","jewelry":"0",
   "jewelryQuantity":"All","gems":"2","gemsQuantity":"Random","items":"1","itemsQuantity":"Percent",
   "itemList":[{"name":"Sword","id":"12"}]}),
 ("Utilities", {"force_game_exit":"false","multi_item_operand":"Added To","single_item_operand":"All Items",
   "multi_item_0":"special key 1","multi_item_1":"special key 3"}),
 ("Who Pays", {"success_amount":"100","success_event":"13","success_action":"Teleport","teleport_dest_event_execute":"false",
   **dest,"fail_event":"0","failAction":"Backup one step","moneyType":"ItemType00"}),
 ("Who Tries", {"check_operation":"compare intelligence","check_value":"2","num_attempts_allowed":"3","success_action":"Chain Event",
   "success_event":"13","fail_action":"No Action","fail_event":"0","text":"Solve the riddle.","success_text":"Well done.","fail_text":"Wrong."}),
 ("Question Yes No", {"yes_action":"Do Nothing","yes_event":"13","no_action":"Return To Question","no_event":"0",
   "text":"Pull the rusty lever?","picture":"lever"}),
 ("Random", {"possibleChain":{"chain":"13","chance":"50"}}),
 ("Remove NPC", {"picture_distance":"Nearby","picture":"bertram","if_npc_in_party":"Bertram","text":"Bertram leaves."}),
 ("Rest", {"restEvent":{"allowResting":"1","restEvent":"4","chance":"10","everyMin":"60","prevMinChecked":"0"}}),
 ("Sounds", {f"sound_{n:02d}":v for n,v in [(1,"sound_Wind.wav"),(2,"sound_Drip.wav"),(3,""),(4,"sound_Owl.wav"),(5,""),(6,""),(7,""),(8,""),(9,""),(10,"")]}),
 ("Text Statement", {"message_1_text":"The road north leads to the old keep.","message_2_text":"Beware!","message_3_text":"",
   "message_4_text":"Travellers rarely return.","message_5_text":"",
   "message_1_hit_return":"true","message_2_hit_return":"false","message_3_hit_return":"false","message_4_hit_return":"true","message_5_hit_return":"false",
   "message_1_highlight":"false","message_2_highlight":"true","message_3_highlight":"false","message_4_highlight":"false","message_5_highlight":"false",
   "force_backup_one_step":"false","picture_distance":"close","picture":"signpost"}),
]
